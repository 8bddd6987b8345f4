#!/bin/sh
# Builds tools/lunar/cross_check.cpp into /tmp and compares the clock's lunar calendar on every
# date of its range with a reference, and with lunar-javascript its almanac too (solar terms,
# stem-branches, festivals):
#   tools/lunar/cross_check.sh icu                       ICU's Chinese calendar (libicu-dev)
#   tools/lunar/cross_check.sh lunar-javascript|solarlunar
#                                                        an npm package, installed under /tmp
# Prints every disagreement and "N passed, M failed". A developer tool, not a test.
set -eu
cd "$(dirname "$0")/../.."
reference=${1:-icu}
work=${LUNAR_CHECK_DIR:-/tmp/lunar-cross-check}
mkdir -p "$work"
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -I. tools/lunar/cross_check.cpp \
    clockface/lunar/lunar_calendar.cpp clockface/lunar/almanac.cpp clockface/text.cpp \
    $(pkg-config --cflags --libs icu-i18n) -o "$work/cross_check"
if [ "$reference" = icu ]; then
    exec "$work/cross_check"
fi
if [ ! -d "$work/node_modules/$reference" ]; then
    npm install --prefix "$work" --silent "$reference" >/dev/null
fi
NODE_PATH="$work/node_modules" node tools/lunar/dump_npm_reference.js "$reference" > "$work/$reference.txt"
exec "$work/cross_check" --reference "$work/$reference.txt"
