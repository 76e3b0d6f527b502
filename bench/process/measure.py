#!/usr/bin/env python3
"""Measures whole programs from outside, with public tools only, run after run.

Each run starts the program on a fresh data folder and takes, in one life of it:

  * start to window mapped: wall time from launch until a window of the process is
    mapped (xdotool);
  * start to content shown: for this game, until it prints its "first-frame-ms:" line on
    stderr (started with --print-first-frame-time, it does so right after the first
    present); other programs give no such line;
  * CPU in the first minute: utime + stime of the process 60 s after launch, untouched;
  * idle CPU: share of one core over the next --idle-seconds, still untouched;
  * drag CPU: share of one core while the mouse button is held at --drag-at and the
    pointer goes round a circle for 5 s (a card dragged in a circle);
  * peak RSS: VmHWM of the process at the end of the run.

Several programs can be measured in one go (--other NAME=COMMAND, repeatable): their runs
are interleaved (game, other, game, other, ...), so a change in the machine's load hits
every program alike, and each figure is printed as the median of the runs with its range.

Needs a display: give --xvfb to start a private Xvfb server (apt-get install xvfb
xdotool). Usage:
  bench/process/measure.py --xvfb [--runs 5] [--binary build/app/solitaire]
                           [--other 'NAME=COMMAND ...' --other-drag-at X,Y]
"""
import argparse
import math
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# Goals of the game's own figures (see the README's figure table).
GOALS = {"window_mapped_ms": 26.5, "content_shown_ms": 64.0, "first_minute_cpu_s": 0.15,
         "idle_cpu_percent": 0.01, "drag_cpu_percent": 2.0, "peak_rss_mib": 40.0}
SCREEN = (1600, 1200)
WINDOW = "1280x720"


def start_xvfb(display):
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):  # wait for the socket
        if os.path.exists("/tmp/.X11-unix/X" + display.lstrip(":")):
            return server
        time.sleep(0.05)
    server.kill()
    sys.exit("Xvfb did not start on " + display)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime


def peak_rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        hwm = re.search(r"VmHWM:\s+(\d+)", f.read())
    return int(hwm.group(1)) / 1024.0 if hwm else float("nan")


def xdotool(env, *args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True).stdout


def visible_windows(env):
    return set(xdotool(env, "search", "--onlyvisible", "--maxdepth", 1, "--name", "").split())


def mapped_window(pid, env, before):
    """The process's mapped window: by its _NET_WM_PID, else a top-level window that was
    not there before the launch (programs that do not name their process)."""
    out = xdotool(env, "search", "--onlyvisible", "--pid", pid).split()
    if out:
        return out[-1]
    new = visible_windows(env) - before
    return sorted(new)[-1] if new else None


class Program:
    def __init__(self, name, command, drag_at, is_game):
        self.name, self.command, self.drag_at, self.is_game = name, command, drag_at, is_game
        self.figures = {}

    def add(self, key, value):
        self.figures.setdefault(key, []).append(value)


def measure_run(program, env, idle_seconds, first_minute):
    data_dir = tempfile.mkdtemp(prefix="solitaire-bench-")
    run_env = dict(env, HOME=data_dir, XDG_DATA_HOME=data_dir, XDG_CONFIG_HOME=data_dir)
    command = list(program.command)
    if program.is_game:
        command += ["--data-dir", data_dir, "--size", WINDOW, "--print-first-frame-time"]
    before = visible_windows(run_env)
    begin = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=run_env, text=True)
    shown = threading.Event()

    def drain():  # reads stderr to its end, so a chatty program never blocks on a full pipe
        for line in proc.stderr:
            if line.startswith("first-frame-ms:") and not shown.is_set():
                program.add("content_shown_ms", (time.monotonic() - begin) * 1000.0)
                shown.set()

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    try:
        window = None
        while window is None and time.monotonic() - begin < 30:
            window = mapped_window(proc.pid, run_env, before)
            if window is None:
                time.sleep(0.002)
        if window is None:
            raise RuntimeError("%s mapped no window in 30 s" % program.name)
        program.add("window_mapped_ms", (time.monotonic() - begin) * 1000.0)
        if program.is_game and not shown.wait(30):
            raise RuntimeError("the game printed no first-frame line in 30 s")
        xdotool(run_env, "windowmove", window, 0, 0)
        time.sleep(max(0.0, first_minute - (time.monotonic() - begin)))
        program.add("first_minute_cpu_s", cpu_seconds(proc.pid))
        used, start = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(idle_seconds)
        program.add("idle_cpu_percent", 100.0 * (cpu_seconds(proc.pid) - used) / (time.monotonic() - start))
        if program.drag_at:
            program.add("drag_cpu_percent", drag_in_a_circle(proc.pid, run_env, program.drag_at))
        program.add("peak_rss_mib", peak_rss_mib(proc.pid))
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        shutil.rmtree(data_dir, ignore_errors=True)


def drag_in_a_circle(pid, env, at, seconds=5.0, radius=100):
    cx, cy = at
    xdotool(env, "mousemove", cx, cy, "mousedown", 1)
    used, start, step = cpu_seconds(pid), time.monotonic(), 0
    while time.monotonic() - start < seconds:
        angle = step * 0.08
        step += 1
        xdotool(env, "mousemove", int(cx + radius * math.cos(angle)), int(cy + radius * math.sin(angle)))
        time.sleep(0.008)
    share = 100.0 * (cpu_seconds(pid) - used) / (time.monotonic() - start)
    xdotool(env, "mouseup", 1)
    return share


def point(text):
    x, y = text.split(",")
    return int(x), int(y)


def report(programs):
    keys = ["window_mapped_ms", "content_shown_ms", "first_minute_cpu_s", "idle_cpu_percent",
            "drag_cpu_percent", "peak_rss_mib"]
    header = "%-20s" % "figure" + "".join("%28s" % p.name for p in programs) + "   goal (this game)"
    print(header)
    for key in keys:
        row = "%-20s" % key
        for p in programs:
            values = p.figures.get(key)
            row += "%28s" % ("-" if not values else "%.3f [%.3f-%.3f]" % (
                statistics.median(values), min(values), max(values)))
        row += "   < %g" % GOALS[key]
        print(row)
    print("(median [min-max] of %d runs each, interleaved)" % max(len(v) for v in programs[0].figures.values()))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(root, "build", "app", "solitaire"))
    parser.add_argument("--drag-at", type=point, default=(948, 180),
                        help="where the game's window (1280x720 at 0,0) shows a card to drag")
    parser.add_argument("--other", action="append", default=[], metavar="NAME=COMMAND",
                        help="another program to measure beside the game, as a shell-quoted command")
    parser.add_argument("--other-drag-at", type=point, action="append", default=[],
                        help="where each other program's window shows something to drag (in --other order)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--xvfb", action="store_true", help="run on a private Xvfb server")
    parser.add_argument("--display", default=":97")
    parser.add_argument("--idle-seconds", type=float, default=20.0)
    parser.add_argument("--first-minute", type=float, default=60.0,
                        help="seconds after launch at which the start-up CPU figure is read")
    args = parser.parse_args()

    programs = [Program("this game", [args.binary], args.drag_at, True)]
    for i, spec in enumerate(args.other):
        name, _, command = spec.partition("=")
        drag = args.other_drag_at[i] if i < len(args.other_drag_at) else None
        programs.append(Program(name, shlex.split(command), drag, False))

    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    server = None
    if args.xvfb:
        server = start_xvfb(args.display)
        env["DISPLAY"] = args.display
    if not env.get("DISPLAY"):
        sys.exit("no DISPLAY: run under X or pass --xvfb")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    try:
        for run in range(args.runs):
            for program in programs:
                print("run %d/%d: %s" % (run + 1, args.runs, program.name), file=sys.stderr)
                measure_run(program, env, args.idle_seconds, args.first_minute)
    finally:
        if server:
            server.terminate()
            server.wait()
    report(programs)


if __name__ == "__main__":
    main()
