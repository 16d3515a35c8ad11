#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest: the emulator of the mingw build.
#
# Wine's own diagnostics are silenced unless WINEDEBUG says otherwise. WINEPREFIX is taken as
# it is (Wine's default is ~/.wine); create a prefix once with `wineboot -i` before running
# tests in parallel, so that the first runs do not race to create it.
#
# The program's console output has the platform's CR LF line ends. Test discovery
# (--gtest_list_tests) reads LF-ended lines, so there the CRs are dropped; every other run
# passes its output through untouched.
set -o pipefail
export WINEDEBUG="${WINEDEBUG--all}"

for argument in "$@"; do
    if [[ $argument == --gtest_list_tests ]]; then
        wine "$@" | tr -d '\r'
        exit
    fi
done
exec wine "$@"
