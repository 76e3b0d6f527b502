# Plays one replay file through the game: cmake -DGAME=... -DREPLAY=... -DOUT=... -DNOW=... -DSEED=...
# [-DTWICE=ON] [-DEXPECT_EXIT=N -DEXPECT_ERROR=TEXT] [-DEXTRA=more;arguments] -P RunReplay.cmake. Fails when the
# game exits non-zero; with TWICE the replay runs twice, each in its own fresh data
# folder, and both runs must leave the same store (the saved table and every record).
# With EXPECT_EXIT the game must instead exit with that code and say TEXT on stderr.
file(STRINGS "${REPLAY}" header REGEX "^(now|seed) ")
set(args --headless --replay "${REPLAY}" ${EXTRA})
if(NOT header MATCHES "(^|;)now ")
  list(APPEND args --now "${NOW}")
endif()
if(NOT header MATCHES "(^|;)seed ")
  list(APPEND args --seed "${SEED}")
endif()

function(play run)
  set(folder "${OUT}/${run}")
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${GAME}" ${args} --data-dir "${folder}/data" --dump-store "${folder}/store.txt"
                  WORKING_DIRECTORY "${folder}" RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(DEFINED EXPECT_EXIT)
    string(FIND "${err}" "${EXPECT_ERROR}" at)
    if(NOT code EQUAL EXPECT_EXIT OR at EQUAL -1)
      message(FATAL_ERROR "${REPLAY}: expected exit ${EXPECT_EXIT} saying '${EXPECT_ERROR}', got exit ${code}:\n${err}")
    endif()
  elseif(NOT code EQUAL 0)
    string(REGEX MATCHALL "[^\n]*replay[^\n]*" replayLines "${err}")
    string(REPLACE ";" "\n" replayLines "${replayLines}")
    message(FATAL_ERROR "${REPLAY} failed (exit ${code}):\n${replayLines}\n(the whole log: ${folder}/data)")
  endif()
endfunction()

play(first)
if(TWICE)
  play(second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/first/store.txt" "${OUT}/second/store.txt"
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "two runs of ${REPLAY} left different stores: compare ${OUT}/first/store.txt and "
                        "${OUT}/second/store.txt")
  endif()
endif()
