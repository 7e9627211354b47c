# SPDX-License-Identifier: MIT
"""The benchmarks' statistics: a median with its range, and a ratio of medians
with its bootstrap interval."""

import random
import statistics


def spread(values):
    return statistics.median(values), min(values), max(values)


def ratio_interval(values, reference, resamples=4000):
    """The ratio of the two medians and its 95 % bootstrap interval: each side
    resampled with replacement, from a fixed seed so that a table is repeatable."""
    draw = random.Random(20261216)
    ratios = sorted(statistics.median(draw.choices(values, k=len(values)))
                    / statistics.median(draw.choices(reference, k=len(reference))) for _ in range(resamples))
    return (statistics.median(values) / statistics.median(reference),
            ratios[int(0.025 * resamples)], ratios[int(0.975 * resamples) - 1])
