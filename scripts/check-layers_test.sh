#!/usr/bin/env bash
# The layer check on small trees of its own: it passes a tree whose includes go down, and names file and line of
# an include that goes up, of one into no layer, and of a known violation that has gone.
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# tree NAME FILE=CONTENT...: a fresh tree with these files.
tree() {
    local dir=$tmp/$1
    shift
    mkdir -p "$dir/scripts"
    cp "$check" "$dir/scripts/check-layers"
    for entry in "$@"; do
        mkdir -p "$dir/$(dirname "${entry%%=*}")"
        printf '%s\n' "${entry#*=}" >"$dir/${entry%%=*}"
    done
    echo "$dir"
}

# expect NAME STATUS PATTERN TREE: the check on TREE exits with STATUS and prints a line matching PATTERN.
expect() {
    local out status
    out=$("$4/scripts/check-layers" "$4" 2>&1)
    status=$?
    if [ "$status" -ne "$2" ] || ! grep -qE "$3" <<<"$out"; then
        echo "FAIL $1: exit $status (wanted $2), output:"
        echo "$out"
        failures=$((failures + 1))
    fi
}

# The known list of the real script names files these trees do not have; each tree gets an empty one.
empty_known() { sed -i "/^known='$/,/^'$/{/^known='$/!{/^'$/!d}}" "$1/scripts/check-layers"; }

down=$(tree down 'framework/a.h=#include "machine/core/b.h"' 'machine/core/b.h=' \
    'groups/g.cpp=#include "framework/a.h"' 'framework/a_test.cpp=#include "models/m.h"' 'models/m.h=')
empty_known "$down"
expect "includes that go down pass" 0 '' "$down"

up=$(tree up 'framework/a.cpp=' 'framework/b.cpp=#include <vector>
#include "factory/f.h"' 'factory/f.h=')
empty_known "$up"
expect "an include that goes up fails with its file and line" 1 '^framework/b\.cpp:2: includes "factory/f\.h", a layer above' "$up"

sub=$(tree sub 'machine/core/a.cpp=#include "machine/bios/b.h"' 'machine/bios/b.h=')
empty_known "$sub"
expect "the machine's sublayers are layers too" 1 '^machine/core/a\.cpp:1: includes "machine/bios/b\.h"' "$sub"

assembly=$(tree assembly 'machine/assembly/a.cpp=#include "machine/dos/b.h"' 'machine/dos/b.h=')
empty_known "$assembly"
expect "a machine folder the table does not name sits above the machine's sublayers" 0 '' "$assembly"

nowhere=$(tree nowhere 'framework/a.cpp=#include "elsewhere/b.h"' 'elsewhere/b.h=')
empty_known "$nowhere"
expect "an include into no layer fails" 1 'framework/a\.cpp:1: includes "elsewhere/b\.h", which is in no layer' "$nowhere"

gone=$(tree gone 'framework/a.cpp=')
empty_known "$gone"
sed -i "s|^known='$|known='\nframework/a.cpp -> factory/f.h|" "$gone/scripts/check-layers"
expect "a known include that has gone fails" 1 'the known include "framework/a\.cpp -> factory/f\.h" is gone' "$gone"

kept=$(tree kept 'framework/a.cpp=#include "factory/f.h"' 'factory/f.h=')
empty_known "$kept"
sed -i "s|^known='$|known='\nframework/a.cpp -> factory/f.h|" "$kept/scripts/check-layers"
expect "a known include is reported and passes" 0 'framework/a\.cpp:1: .*known' "$kept"

[ "$failures" -eq 0 ] && echo "check-layers: all cases pass"
exit $((failures > 0))
