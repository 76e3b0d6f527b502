#!/usr/bin/env python3
"""Measures the whole `solitaire` process from outside, with public tools only.

  * start to first frame: wall time from launching the process until it prints its
    "first-frame-ms:" line on stderr (it does so right after the first window present,
    when started with --print-first-frame-time);
  * peak RSS: "Maximum resident set size" of /usr/bin/time -v over a short run;
  * idle CPU: utime + stime from /proc/PID/stat over N idle seconds, as a percentage of
    one core, once the game has been left alone for --settle seconds (default 62: the
    wand button's reminder clip, 0.9 s every 10 s while someone plays, pauses after a
    minute without input). The figure of the first N seconds after start, reminders
    included, is printed as well.

Needs a display: give --xvfb to start a private Xvfb server (apt-get install xvfb).
Usage: bench/process/measure.py [--binary build/app/solitaire] [--xvfb] [--idle-seconds 20]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

GOALS = {"first_frame_ms": 125.0, "peak_rss_mib": 53.0, "idle_cpu_percent": 0.05}


def start_xvfb(display):
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):  # wait for the socket
        if os.path.exists("/tmp/.X11-unix/X" + display.lstrip(":")):
            return server
        time.sleep(0.05)
    server.kill()
    sys.exit("Xvfb did not start on " + display)


def first_frame_ms(binary, data_dir, env):
    """Wall milliseconds from launch to the first-frame line, best of five cold-ish runs."""
    best = None
    for _ in range(5):
        begin = time.monotonic()
        proc = subprocess.Popen([binary, "--print-first-frame-time", "--frames", "30", "--data-dir", data_dir],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
        seen = None
        for line in proc.stderr:
            if line.startswith("first-frame-ms:"):
                seen = (time.monotonic() - begin) * 1000.0
                break
        proc.stderr.close()
        proc.wait()
        if seen is None:
            sys.exit("the app printed no first-frame line (exit %s)" % proc.returncode)
        best = seen if best is None else min(best, seen)
    return best


def peak_rss_mib(binary, data_dir, env):
    result = subprocess.run(["/usr/bin/time", "-v", binary, "--frames", "180", "--data-dir", data_dir],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
    match = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    if not match:
        sys.exit("no RSS figure from /usr/bin/time")
    return int(match.group(1)) / 1024.0


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime (fields 14 and 15)


def cpu_nanoseconds(pid):
    """CPU time of each live thread in nanoseconds (/proc/PID/task/TID/schedstat)."""
    times = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                times[tid] = int(f.read().split()[0])
        except OSError:
            pass
    return times


def cpu_percent_over(pid, seconds):
    before, threads_before, begin = cpu_ticks(pid), cpu_nanoseconds(pid), time.monotonic()
    time.sleep(seconds)
    after, threads_after, elapsed = cpu_ticks(pid), cpu_nanoseconds(pid), time.monotonic() - begin
    if threads_before.keys() == threads_after.keys():
        # Same threads all along: nanosecond figures, far finer than clock ticks.
        used = sum(threads_after.values()) - sum(threads_before.values())
        return 100.0 * used / 1e9 / elapsed
    return 100.0 * (after - before) / os.sysconf("SC_CLK_TCK") / elapsed


def idle_cpu_percent(binary, data_dir, env, seconds, settle):
    """(left alone, first seconds after start, peak RSS MiB)."""
    proc = subprocess.Popen([binary, "--data-dir", data_dir], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    try:
        time.sleep(6.0)  # loading scene, first frames, the audio device's quiet close, then idle
        first = cpu_percent_over(proc.pid, seconds)
        time.sleep(max(0.0, settle - 6.0 - seconds))
        alone = cpu_percent_over(proc.pid, seconds)
        with open("/proc/%d/status" % proc.pid) as f:
            hwm = re.search(r"VmHWM:\s+(\d+)", f.read())
    finally:
        proc.terminate()
        proc.wait()
    return alone, first, int(hwm.group(1)) / 1024.0 if hwm else None


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(root, "build", "app", "solitaire"))
    parser.add_argument("--xvfb", action="store_true", help="run on a private Xvfb server")
    parser.add_argument("--display", default=":97")
    parser.add_argument("--idle-seconds", type=float, default=20.0)
    parser.add_argument("--settle", type=float, default=62.0,
                        help="seconds left alone before the idle figure is taken")
    args = parser.parse_args()

    env = dict(os.environ)
    server = None
    if args.xvfb:
        server = start_xvfb(args.display)
        env["DISPLAY"] = args.display
    if not env.get("DISPLAY"):
        sys.exit("no DISPLAY: run under X or pass --xvfb")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    data_dir = tempfile.mkdtemp(prefix="solitaire-bench-")
    try:
        figures = {"first_frame_ms": first_frame_ms(args.binary, data_dir, env),
                   "peak_rss_mib": peak_rss_mib(args.binary, data_dir, env)}
        figures["idle_cpu_percent"], first_minute, idle_hwm = idle_cpu_percent(
            args.binary, data_dir, env, args.idle_seconds, args.settle)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
        if server:
            server.terminate()
            server.wait()
    for name, value in figures.items():
        verdict = "ok" if value < GOALS[name] else "over the goal"
        print("%-18s %8.3f   (goal < %g: %s)" % (name, value, GOALS[name], verdict))
    print("%-18s %8.3f   (the first %g s after start, wand reminders included)" %
          ("idle_cpu_start", first_minute, args.idle_seconds))
    if idle_hwm is not None:
        print("%-18s %8.3f   (peak RSS of the idle run)" % ("idle_peak_rss_mib", idle_hwm))


if __name__ == "__main__":
    main()
