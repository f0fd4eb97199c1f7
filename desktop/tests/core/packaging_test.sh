#!/usr/bin/env bash
# Installs a stand-in program with packaging/linux/install.sh into a private
# home, checks what the program would answer about that installation (through
# the core test program's --ask mode), then uninstalls it with the installed
# uninstaller and checks that nothing is left.
set -euo pipefail
tests="$1"       # the zarvo_core_tests program
packaging="$2"   # packaging/linux
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_DATA_DIRS="$work/system" XDG_CONFIG_DIRS="$work/system"
mkdir -p "$HOME" "$work/system"
cp /bin/true "$work/zarvo-pdf"

fail() { echo "FAIL: $*" >&2; exit 1; }
ask() { set +e; "$tests" --ask "$@"; local code=$?; set -e; echo "$code"; }

bash "$packaging/install.sh" --reader "$work/zarvo-pdf" >/dev/null
exe="$HOME/.local/lib/zarvo-pdf/zarvo-pdf"
id="app.zarvopdf.desktop"
[ -x "$exe" ] || fail "program not installed"
[ -x "$HOME/.local/lib/zarvo-pdf/uninstall" ] || fail "uninstall marker missing"
[ "$(readlink "$HOME/.local/bin/zarvo-pdf")" = "$exe" ] || fail "link missing"
grep -q '^MimeType=application/pdf;$' "$XDG_DATA_HOME/applications/$id.desktop" || fail "desktop entry"
[ "$(ask edition "$exe")" = 1 ] || fail "installed copy not recognised"
[ "$(ask features "$exe" "$id")" = 1 ] || fail "reader feature level not read from the user hive"
[ "$(ask is-default "$exe" "$id.desktop")" = 0 ] || fail "default before being asked"
[ "$(ask make-default "$id.desktop" "")" = 0 ] || fail "could not become the default"
[ "$(ask is-default "$exe" "$id.desktop")" = 1 ] || fail "not the default after being asked"

# Reinstalling with the full feature set replaces the setting.
bash "$packaging/install.sh" "$work/zarvo-pdf" >/dev/null
[ "$(ask features "$exe" "$id")" = 0 ] || fail "full feature level not written"

"$HOME/.local/lib/zarvo-pdf/uninstall" >/dev/null
[ ! -e "$HOME/.local/lib/zarvo-pdf" ] || fail "program folder left"
[ ! -e "$HOME/.local/bin/zarvo-pdf" ] || fail "link left"
[ ! -e "$XDG_DATA_HOME/applications/$id.desktop" ] || fail "desktop entry left"
[ ! -e "$XDG_CONFIG_HOME/$id/installation.ini" ] || fail "settings left"
if grep -q "$id" "$XDG_CONFIG_HOME/mimeapps.list" 2>/dev/null; then fail "still the default"; fi
echo "packaging: ok"
