#!/usr/bin/env bash
# examples/catalogue.sbatch run by hand as task 2 of its array, three seeds a
# task: the globes and heightmaps of seeds 7 to 9 in catalogue/, the
# program's bytes.
#   catalogue_task.sh JOB_SCRIPT PROGRAM
set -uo pipefail
script=$1 program=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
ln -s "$program" brenmoor
PATH=$dir:$PATH SLURM_ARRAY_TASK_ID=2 PER_TASK=3 bash "$script" || exit 1
expected=$(printf 'planet-%s\n' 7.gif 7.png 8.gif 8.png 9.gif 9.png)
[[ $(ls catalogue | LC_ALL=C sort) == "$expected" ]] || { ls catalogue; exit 1; }
"$program" --seed 8 --projection spherical -o globe.gif --heightmap heights.png || exit 1
cmp catalogue/planet-8.gif globe.gif && cmp catalogue/planet-8.png heights.png
