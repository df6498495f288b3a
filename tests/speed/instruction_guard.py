#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Counts the processor instructions of a fixed set of runs with callgrind
and compares them with the committed baseline: a run more than 15 % over
its baseline fails, and every figure is printed. Instruction counts stay the
same from run to run on a shared machine where times do not.

usage: instruction_guard.py CLI PROBE BASELINE [--update]

--update writes the counts measured as the new baseline; a change that makes
a run costlier on purpose updates it in the same commit and says why.
"""

import os
import re
import subprocess
import sys
import tempfile

LIMIT = 1.15

# Rooms for the batch and the project, the same every time: a small linear
# congruential generator, so that nothing depends on a library's random.
def rooms(count, seed):
    state = seed
    def uniform(low, high):
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
        return low + (high - low) * (state >> 11) / 2**53
    lines = []
    for i in range(count):
        fields = [uniform(3, 60), uniform(2, 30), uniform(2.5, 6), uniform(40, 80),
                  uniform(95, 110), uniform(85, 95)]
        text = ['%.2f' % f for f in fields]
        text = [t.replace('.', ',') for t in text]
        lines.append(text + ['ceiling' if i % 2 == 0 else 'wall'])
    return lines


def collected(stderr):
    found = re.findall(r'Collected : (\d+)', stderr)
    if not found:
        sys.exit('instruction guard: callgrind gave no count:\n' + stderr)
    return int(found[-1])


def callgrind(args, stdin=None, cwd=None, at_start=True):
    command = ['valgrind', '--tool=callgrind', '--callgrind-out-file=/dev/null']
    if not at_start:
        command.append('--collect-atstart=no')
    run = subprocess.run(command + args, input=stdin, cwd=cwd, capture_output=True,
                         text=True, env=dict(os.environ, LC_ALL='C.UTF-8'))
    if run.returncode not in (0, 1):
        sys.exit('instruction guard: %s exited with %d:\n%s' %
                 (' '.join(args), run.returncode, run.stderr))
    return collected(run.stderr)


def measure(cli, probe):
    counts = {}
    for workload in ('ceiling-defaults', 'wall-defaults', 'ceiling-500', 'wall-500'):
        counts[workload] = callgrind([probe, workload], at_start=False)
    # The tool's runs count beyond its start, which --version alone is.
    start = callgrind([cli, '--version'])
    batch = ''.join('\t'.join(r) + '\n' for r in rooms(200, 1))
    counts['batch-200'] = callgrind([cli, '--batch', '--jobs', '1'], stdin=batch) - start
    project_rooms = rooms(20, 2)
    with tempfile.TemporaryDirectory() as folder:
        import json
        keys = ['length', 'width', 'height', 'noise', 'level0', 'level90', 'mounting']
        project = {'format': 'sounderplan-project', 'version': 1, 'name': 'Guard',
                   'rooms': [dict({'name': 'Room %d' % (i + 1)}, **dict(zip(keys, r)))
                             for i, r in enumerate(project_rooms)]}
        with open(os.path.join(folder, 'p.sounderplan'), 'w') as f:
            json.dump(project, f)
        counts['project-20'] = callgrind([cli, '--project', 'p.sounderplan'], cwd=folder) - start
    return counts


def main():
    if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and sys.argv[4] != '--update'):
        sys.exit(__doc__)
    cli, probe, baseline_file = sys.argv[1:4]
    counts = measure(cli, probe)
    if len(sys.argv) == 5:
        with open(baseline_file, 'w') as f:
            f.write('# Instructions of each run, counted by tests/speed/instruction_guard.py.\n')
            f.write('# Written with --update; a run 15 % over its line fails ./dev test.\n')
            for name, count in counts.items():
                f.write('%s %d\n' % (name, count))
        print('instruction guard: baseline written to', baseline_file)
        return
    baseline = {}
    with open(baseline_file) as f:
        for line in f:
            if line.strip() and not line.startswith('#'):
                name, count = line.split()
                baseline[name] = int(count)
    failed = []
    print('%-18s %14s %14s %8s' % ('run', 'baseline', 'now', 'now/base'))
    for name, count in counts.items():
        if name not in baseline:
            failed.append(name)
            print('%-18s %14s %14d %8s' % (name, '-', count, 'no line'))
            continue
        ratio = count / baseline[name]
        print('%-18s %14d %14d %8.3f' % (name, baseline[name], count, ratio))
        if ratio > LIMIT:
            failed.append(name)
    if failed:
        sys.exit('instruction guard: over %d %% of the baseline: %s' %
                 (round((LIMIT - 1) * 100), ', '.join(failed)))
    print('instruction guard: every run within %d %% of its baseline' % round((LIMIT - 1) * 100))


main()
