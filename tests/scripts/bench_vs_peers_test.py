#!/usr/bin/python3
"""scripts/bench-vs-peers on pairs of small processes (nothing built, no benchmark run): it names the
machine on its first line, exits 1 when a goal is NOT MET or a pair FAILED and 0 when every goal is
met, and refuses a vector path the machine lacks."""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "bench-vs-peers")
# A few milliseconds of CPU time, the same on both sides: their ratio is near 1.
WORK = ["command", sys.executable, "-c", "sum(range(300000))"]


def run(pairs, *extra):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(pairs, f)
    try:
        return subprocess.run([sys.executable, SCRIPT, "--no-build", "--rounds", "2", "--core", "0", "--pairs", f.name]
                              + list(extra), capture_output=True, text=True, timeout=120)
    finally:
        os.unlink(f.name)


failures = []


def check(what, condition, done):
    if not condition:
        failures.append("%s\n--- stdout\n%s--- stderr\n%s" % (what, done.stdout, done.stderr))


cases = [
    # name, pairs, exit status, a line that must be printed
    ("an impossible goal", [["impossible", WORK, WORK, 1000.0]], 1, "impossible "),
    ("a goal met beside one not met", [["easy", WORK, WORK, 0.001], ["impossible", WORK, WORK, 1000.0]], 1,
     "easy "),
    ("every goal met", [["easy", WORK, WORK, 0.001], ["shown", WORK, WORK, "floor"]], 0, "easy "),
    ("a side that fails", [["broken", ["command", "/bin/false"], WORK, 0.001]], 1, "broken FAILED"),
]
for what, pairs, status, line in cases:
    done = run(pairs)
    lines = done.stdout.splitlines()
    check(what + ": exit status %d" % status, done.returncode == status, done)
    check(what + ": the machine on the first line",
          bool(lines) and lines[0].startswith("machine: ") and "vector paths" in lines[0] and " L2 " in lines[0], done)
    check(what + ": the pair's line", any(l.startswith(line) for l in lines[1:]), done)
    for l in lines[1:]:
        if l.startswith("impossible "):
            check(what + ": NOT MET said", l.endswith(" NOT MET"), done)
        if l.startswith("easy "):
            check(what + ": met said", l.endswith(" met"), done)

# A kernel pair is judged on the default path (no path forced: the line bears its name alone) and
# shown with "info" on each forced path; an impossible goal on the default path fails the run.
done = run([["kernel", WORK, WORK, 0.001, True]])
lines = done.stdout.splitlines()
check("a kernel pair judged on the default path", done.returncode == 0 and
      any(l.startswith("kernel ") and l.endswith(" met") for l in lines), done)
check("a kernel pair shown on every forced path", all(
      any(l.startswith("kernel@%s " % p) and l.endswith(" info") for l in lines)
      for p in lines[0].split("vector paths ", 1)[1].split(" (", 1)[0].split()), done)
done = run([["kernel", WORK, WORK, 1000.0, True]])
check("a kernel goal not met on the default path", done.returncode == 1 and
      any(l.startswith("kernel ") and l.endswith(" NOT MET") for l in done.stdout.splitlines()), done)

# A kernel pair runs once per path asked for, and a path the machine lacks is refused.
done = run([["kernel", WORK, WORK, 0.001, True]], "--paths", "portable")
check("a kernel pair on the portable path", done.returncode == 0 and
      any(l.startswith("kernel@portable ") and l.endswith(" info") for l in done.stdout.splitlines()), done)
done = run([["kernel", WORK, WORK, 0.001, True]], "--paths", "nosuchpath")
check("an unknown path refused", done.returncode != 0 and "has no nosuchpath path" in done.stderr, done)

# Every forced path is run beside the default, also the one the default's rounds ran; a line after
# the pair says which path the default ran and which forced line was the fastest, and a default whose
# rounds ran different paths fails the run.
with tempfile.TemporaryDirectory() as folder:
    def labelled(paths):
        """Our side: the work, then a label naming the next of `paths` as the one it ran (forced: the
        forced path)."""
        counter = os.path.join(folder, "calls-%d" % len(paths))
        code = ("import os; sum(range(300000)); f = %r; p = os.environ.get('KESTROVA_SIMD')\n"
                "if not p:\n"
                "    n = int(open(f).read()) if os.path.exists(f) else 0\n"
                "    open(f, 'w').write(str(n + 1))\n"
                "    p = %r[n %% %d]\n"
                "print('label: kernel ran %%s, picks %%s' %% (p, %r[0]))" % (counter, paths, len(paths), paths))
        return ["command", sys.executable, "-c", code]
    done = run([["kernel", labelled(["avx2"]), WORK, 0.001, True]])
    lines = done.stdout.splitlines()
    have = lines[0].split("vector paths ", 1)[1].split(" (", 1)[0].split() if lines else []
    check("one path: exit 0", done.returncode == 0, done)
    check("one path: every forced line, the default's path too",
          all(any(l.startswith("kernel@%s " % p) for l in lines) for p in have), done)
    check("one path: said", any(l.startswith("kernel_paths: the default ran avx2 in 2 of 2 rounds; fastest forced ")
                                for l in lines), done)
    done = run([["kernel", labelled(["avx2", "avx512"]), WORK, 0.001, True]])
    check("different paths: exit 1 and said", done.returncode == 1 and any(
          l.startswith("kernel_paths: the default ran DIFFERENT PATHS: avx2 in 1, avx512 in 1 of 2 rounds")
          for l in done.stdout.splitlines()), done)

    # A pair whose two sides are counters of one run (the C3D read against its floor): each round
    # makes one run per line, in that line's environment, and every round's label counts, also in
    # the rounds whose anchor is read first.
    calls = os.path.join(folder, "alternated-calls")
    fake = os.path.join(folder, "alternated_bench")
    with open(fake, "w") as f:
        f.write("#!%s\nimport json, os\np = os.environ.get('KESTROVA_SIMD') or ''\n"
                "open(%r, 'a').write(p + '\\n')\n"
                "print(json.dumps({'benchmarks': [{'name': 'BM_Alternated', 'label': 'kernel ran %%s, picks avx2'"
                " %% (p or 'avx2'), 'read_ms': 2.0, 'floor_ms': 1.0}]}))\n" % (sys.executable, calls))
    os.chmod(fake, 0o755)
    done = run([["alternated", ["alternated", fake, "BM_Alternated", "read_ms"],
                 ["alternated", fake, "BM_Alternated", "floor_ms"], 0.4, True]])
    lines = done.stdout.splitlines()
    have = lines[0].split("vector paths ", 1)[1].split(" (", 1)[0].split() if lines else []
    made = open(calls).read().splitlines() if os.path.exists(calls) else []
    check("alternated: exit 0", done.returncode == 0, done)
    check("alternated: every round's label counted",
          any(l.startswith("alternated_paths: the default ran avx2 in 2 of 2 rounds") for l in lines), done)
    check("alternated: one run a line a round, in the line's environment (runs made: %s)" % made,
          sorted(made) == sorted(["", ""] + [p for p in have for _ in range(2)]), done)

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
print("bench-vs-peers: every case as expected")
