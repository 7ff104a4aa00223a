#!/usr/bin/env bash
# Formats every tracked C and C++ source with the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.hpp' '*.c' | xargs -0 clang-format -i
