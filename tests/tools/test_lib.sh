# Shared by the tools' tests: finds the x86_64 build, sets up Wine, gives each test a private
# work folder, and collects failures so one run reports every failing row.
set -u

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${QLS_WIN64_BUILD_DIR:-$source_dir/build/x86_64}
qlspack_exe=$build_dir/bin/qlspack.exe
qlswatch_exe=$build_dir/bin/qlswatch.exe
probe_exe=$build_dir/tests/tools/dialog_probe.exe
for required in "$qlspack_exe" "$qlswatch_exe" "$probe_exe"; do
    if [ ! -f "$required" ]; then
        echo "missing $required: build the x86_64 configuration (QLS_WIN64_BUILD_DIR) first" >&2
        exit 1
    fi
done

source "$source_dir/tools/wine-env.sh"
qls_wine_setup "$build_dir" || exit 1

work=$(mktemp -d /tmp/qls-tools-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

source "$source_dir/tests/tools/checks.sh"

# Runs a Windows program under Wine with no standard input, as CI does.
wine_run() {
    "$QLS_WINE" "$@" </dev/null
}
