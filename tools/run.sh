#!/usr/bin/env bash
# Installs the packages, builds and starts Hollowmere. Arguments go to the program
# (a database file to open; without one the demo database opens).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
"$here/build.sh"
exec "$here/../build/app/hollowmere" "$@"
