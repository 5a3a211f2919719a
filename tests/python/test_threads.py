# Threads of Python at once: the GIL is released while a planet is built,
# drawn or saved, and planets made at once are those made alone. (How much
# faster two threads are is measured by bench/python_threads.py.)
import threading
import time

import brenmoor
import numpy


def progress_seen_from_here(call):
    """Runs call in a thread of its own; returns the shares of that thread's
    whole processor time at which this thread read it while the call ran.
    With the GIL held through the call, this thread could read it only
    before the call began or after it ended."""
    started = threading.Event()
    total = []

    def run():
        started.set()
        call()
        total.append(time.thread_time())

    worker = threading.Thread(target=run)
    worker.start()
    started.wait()
    clock = time.pthread_getcpuclockid(worker.ident)
    read = []
    while worker.is_alive():
        try:
            read.append(time.clock_gettime(clock))
        except OSError:  # the thread has just ended
            break
        time.sleep(0.001)
    worker.join()
    return [seconds / total[0] for seconds in read]


def assert_seen_halfway(call):
    shares = progress_seen_from_here(call)
    assert any(0.05 < share < 0.95 for share in shares), shares


def test_the_gil_is_released_while_a_planet_is_built():
    assert_seen_halfway(lambda: brenmoor.Planet(1, height=2048, iterations=32767, threads=1))


def test_the_gil_is_released_while_a_planet_is_drawn_and_saved(tmp_path):
    planet = brenmoor.Planet(2, height=2048, iterations=10, projection="gnomic-np", threads=1)
    assert_seen_halfway(lambda: planet.picture())
    assert_seen_halfway(lambda: planet.save(tmp_path / "still.png"))
    assert_seen_halfway(lambda: planet.save(tmp_path / "globe.gif", frames=8))


def at_once(calls):
    """The results of calls, each run in a thread of its own, all set off
    together."""
    start = threading.Barrier(len(calls))
    results = [None] * len(calls)

    def run(k):
        start.wait()
        results[k] = calls[k]()

    threads = [threading.Thread(target=run, args=(k,)) for k in range(len(calls))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def test_planets_made_at_once_are_those_made_alone():
    answers = [dict(seed=seed, height=200, projection=projection)
               for seed, projection in ((4, "square"), (5, "spherical"), (6, "mercator"))]
    alone = [brenmoor.Planet(**a, threads=1) for a in answers]
    planets = at_once([lambda a=a: brenmoor.Planet(**a, threads=2) for a in answers] * 2)
    for k, planet in enumerate(planets):
        assert numpy.array_equal(planet.heights, alone[k % 3].heights)
        assert numpy.array_equal(planet.colours, alone[k % 3].colours)
    pictures = at_once([lambda p=p: p.picture(rotation=90) for p in planets])
    for k, picture in enumerate(pictures):
        assert numpy.array_equal(picture, alone[k % 3].picture(rotation=90))
