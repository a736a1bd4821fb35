#!/usr/bin/env bash
# Runs gtksourceview.py with GtkSourceView 4, which the test command installs,
# and with GtkSourceView 5 where that is installed too.
# Usage: gtksourceview.sh PYTHON LANG_DIR SAMPLE POSITIONS
set -uo pipefail
python=$1
shift
here=$(dirname "$(realpath "$0")")
has_version() {
  "$python" -c "import gi, sys; gi.require_version('GtkSource', sys.argv[1])" "$1" 2>/dev/null
}
has_version 4 || { echo "FAIL: $python has no GtkSource 4 (python3-gi, gir1.2-gtksource-4)" >&2; exit 1; }
status=0
for version in 4 5; do
  if [ "$version" = 4 ] || has_version "$version"; then
    "$python" "$here/gtksourceview.py" "$version" "$(realpath "$1")" "$2" "$3" || { echo "FAIL: GtkSourceView $version" >&2; status=1; }
  fi
done
exit $status
