"""Array calls of kelvora.hygrocalc against the C++ loop and a pure-Python loop, on 1 M elements.

    PYTHONPATH=build/ci-programs/python python3 bench/python_hygrocalc_bench.py \\
        build/ci-programs/bench/hygrocalc_array_bench

The inputs are those of hygrocalc_array_bench: dry bulbs from 10 to 40 °C and humidity ratios
from 0.005 to 0.015 kg/kg at 101325 Pa. Medians of five runs (the pure-Python loop: one run).
The array call should take at most 1.5 times the C++ loop's time.
"""

import json
import statistics
import subprocess
import sys
import time

import numpy as np

from kelvora import hygrocalc as hc

SIZE = 1_000_000
PRESSURE = 101325.0
LIMIT = 1.5
REPETITIONS = 5


def cpp_loop_times(program):
    """Median seconds of each C++ loop, by benchmark name."""
    run = subprocess.run([program, "--benchmark_filter=Loop$", "--benchmark_format=json",
                          f"--benchmark_repetitions={REPETITIONS}",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True)
    return {b["run_name"]: b["real_time"] / 1000 for b in json.loads(run.stdout)["benchmarks"]
            if b.get("aggregate_name") == "median"}


def median_time(call):
    times = []
    for _ in range(REPETITIONS):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def once(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def main(program):
    hc.set_unit_system("SI")
    t = np.linspace(10.0, 40.0, SIZE)
    w = np.linspace(0.005, 0.015, SIZE)
    t_list, w_list = t.tolist(), w.tolist()
    cases = {
        "GetSatVapPres": (
            lambda: hc.GetSatVapPres(t),
            lambda: [hc.GetSatVapPres(x) for x in t_list]),
        "GetTWetBulbFromHumRatio": (
            lambda: hc.GetTWetBulbFromHumRatio(t, w, PRESSURE),
            lambda: [hc.GetTWetBulbFromHumRatio(x, y, PRESSURE) for x, y in zip(t_list, w_list)]),
    }
    cpp = cpp_loop_times(program)
    print(f"{SIZE} elements, seconds")
    print(f"{'function':26} {'C++ loop':>9} {'array':>9} {'ratio':>6} {'Python loop':>12} "
          f"{'Python/array':>13}")
    within = True
    for name, (array_call, python_loop) in cases.items():
        cpp_time = cpp[f"BM_{name}Loop"]
        array_time = median_time(array_call)
        python_time = once(python_loop)
        ratio = array_time / cpp_time
        within &= ratio <= LIMIT
        print(f"{name:26} {cpp_time:9.4f} {array_time:9.4f} {ratio:6.2f} {python_time:12.3f} "
              f"{python_time / array_time:13.1f}")
    print(f"array calls within {LIMIT}x the C++ loop: {'yes' if within else 'NO'}")
    return 0 if within else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
