# Sourced by the install tests: each check says what failed and counts it; the test ends with
# `finish`, which passes only when none failed.
FAILURES=0
check() { # message, condition...
    local what=$1
    shift
    "$@" && return 0
    echo "FAILED: $what"
    FAILURES=$((FAILURES + 1))
    return 1
}
finish() { # what passing means
    [ "$FAILURES" -eq 0 ] && echo "$1"
    [ "$FAILURES" -eq 0 ]
}
