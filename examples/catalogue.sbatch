#!/bin/bash
# A catalogue of planets as a Slurm job array: task N of the array makes the
# planets of seeds N*PER_TASK+1 to N*PER_TASK+PER_TASK, each a globe and its
# heightmap, in the folder catalogue/ (shared by the nodes).
#   sbatch catalogue.sbatch                        20 tasks, seeds 1 to 1000
#   SLURM_ARRAY_TASK_ID=3 bash catalogue.sbatch    task 3 alone, here
#SBATCH --job-name=catalogue
#SBATCH --array=0-19
#SBATCH --cpus-per-task=4
#SBATCH --output=catalogue-%a.log
set -euo pipefail
per_task=${PER_TASK:-50}
first=$((SLURM_ARRAY_TASK_ID * per_task + 1))
last=$((first + per_task - 1))
mkdir -p catalogue
brenmoor --seed "$first-$last" --projection spherical --threads "${SLURM_CPUS_PER_TASK:-1}" \
         -o 'catalogue/planet-%s.gif' --heightmap 'catalogue/planet-%s.png'
