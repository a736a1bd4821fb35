# Sourced by the compiler's benchmarks. `enter_compiler_folder SCRIPT
# COMPILER TOOL...` checks the tools, makes a temporary folder (removed at
# exit) with a copy of the compiler whose first run makes its INI there, and
# moves into it.
enter_compiler_folder() {
    script=$1
    compiler=$2
    shift 2
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$script: $tool is missing" >&2; exit 1; }
    done
    [ -x "$compiler" ] || { echo "$script: no compiler at $compiler" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$compiler" "$work/BEATSMITH.EXE"
    cd "$work"
    ./BEATSMITH.EXE >/dev/null
}
