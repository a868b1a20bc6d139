# The set-up every end-to-end script shares, sourced right after its
# "set -euo pipefail": the host under test (the script's first argument),
# the scripts' folder, Python with the FITS helper, a work folder removed at
# exit (a script may set its own trap after this), and fail.
host="$1"
here="$(cd "$(dirname "$0")" && pwd)"
python="$(command -v /usr/bin/python3 || command -v python3)"
fits() { "$python" "$here/fits.py" "$@"; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
