# Collecting a test's failures so that one run reports every failing row; sourced by the
# test scripts, natively and under Wine alike.

failures=0

# expect ROW WHAT EXPECTED ACTUAL: records a failure when the two differ.
expect() {
    if [ "$3" != "$4" ]; then
        failures=$((failures + 1))
        printf 'FAIL [%s] %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$(printf '%q' "$3")" "$(printf '%q' "$4")"
    fi
}

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}
