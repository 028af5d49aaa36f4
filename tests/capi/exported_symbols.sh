#!/usr/bin/env bash
# The dynamic symbols that the built liborvane.so defines must be the stored list, line for line:
# a function added, renamed or lost changes what callers link against, so the list is edited on
# purpose with the change. Prints the difference (- listed only, + built only).
# Usage: exported_symbols.sh LIBRARY LIST
set -euo pipefail
library=$1
list=$2

if ! command -v nm >/dev/null; then
    echo "nm (binutils) is not installed" >&2
    exit 1
fi

# Symbol names without their version ("orvane_load@@ORVANE_4"), the version node itself left out.
built=$(nm -D --defined-only --format=posix "$library" | awk '{print $1}' | sed 's/@.*//' |
    grep -vx 'ORVANE_[0-9]*' | LC_ALL=C sort -u)
listed=$(grep -v '^[[:space:]]*\(#\|$\)' "$list" | LC_ALL=C sort -u)

if [ "$built" != "$listed" ]; then
    echo "The symbols of $library differ from $list:" >&2
    diff <(echo "$listed") <(echo "$built") | grep '^[<>]' | sed 's/^</-/; s/^>/+/' >&2
    echo "Edit $list to match when the change of the C library's interface is meant." >&2
    exit 1
fi
echo "$(wc -l <<<"$built") symbols as listed"
