# Times planets built from threads of Python: two one after the other, then
# the same two at once, each in one thread of the core, and a picture of
# each drawn the same two ways. Not a test: it prints medians. Needs the
# module installed (pip install --no-build-isolation .).
#   python3 bench/python_threads.py [RUNS]
import statistics
import sys
import threading
import time

import brenmoor

RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
ANSWERS = dict(height=2048, iterations=20000, projection="spherical", threads=1)


def one_after_the_other(calls):
    for call in calls:
        call()


def at_once(calls):
    threads = [threading.Thread(target=call) for call in calls]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def median_seconds(run, calls):
    times = []
    for _ in range(RUNS):
        began = time.perf_counter()
        run(calls)
        times.append(time.perf_counter() - began)
    return statistics.median(times)


def report(what, calls):
    alone = median_seconds(one_after_the_other, calls)
    together = median_seconds(at_once, calls)
    print(f"{what}: one after the other {alone:.3f} s, at once {together:.3f} s, "
          f"{alone / together:.2f}x")


planets = [brenmoor.Planet(seed, **ANSWERS) for seed in (1, 2)]
report("two builds", [lambda seed=seed: brenmoor.Planet(seed, **ANSWERS) for seed in (1, 2)])
report("two pictures", [lambda p=p: p.picture(rotation=90) for p in planets])
