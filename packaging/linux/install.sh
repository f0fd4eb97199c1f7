#!/usr/bin/env bash
# Installs Zarvo PDF for the current user:
#   ~/.local/lib/zarvo-pdf/zarvo-pdf      the program
#   ~/.local/lib/zarvo-pdf/uninstall      the uninstaller; its presence marks an installed copy
#   ~/.local/bin/zarvo-pdf                a link to the program
#   $XDG_DATA_HOME/applications/<id>.desktop   the menu entry, offered for PDF files
#   $XDG_CONFIG_HOME/<id>/installation.ini     the installation's settings
#
# Usage: install.sh [--reader] [path/to/zarvo-pdf]
#   --reader   install the reader-only feature set
set -euo pipefail

# Must match the application identifier compiled into the program.
IDENTIFIER="app.zarvopdf.desktop"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

features="full"
binary=""
for argument in "$@"; do
  case "$argument" in
    --reader) features="reader" ;;
    -h|--help) sed -n '2,12p' "${BASH_SOURCE[0]}"; exit 0 ;;
    -*) echo "install.sh: unknown option $argument" >&2; exit 2 ;;
    *) binary="$argument" ;;
  esac
done
if [ -z "$binary" ]; then
  binary="$HERE/../../build/release/zarvo-pdf"
fi
if [ ! -f "$binary" ] || [ ! -x "$binary" ]; then
  echo "install.sh: no program at $binary (run 'make build' first or name it)" >&2
  exit 1
fi

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
config_home="${XDG_CONFIG_HOME:-$HOME/.config}"
lib_dir="$HOME/.local/lib/zarvo-pdf"
bin_dir="$HOME/.local/bin"
applications="$data_home/applications"
desktop_file="$applications/$IDENTIFIER.desktop"
hive_dir="$config_home/$IDENTIFIER"

mkdir -p "$lib_dir" "$bin_dir" "$applications" "$hive_dir"

# Copy through a temporary name so that a running copy is never half-written.
install -m 0755 "$binary" "$lib_dir/.zarvo-pdf.new"
mv -f "$lib_dir/.zarvo-pdf.new" "$lib_dir/zarvo-pdf"
install -m 0755 "$HERE/uninstall.sh" "$lib_dir/uninstall"
ln -sfn "$lib_dir/zarvo-pdf" "$bin_dir/zarvo-pdf"

cat > "$desktop_file" <<DESKTOP
[Desktop Entry]
Type=Application
Version=1.0
Name=Zarvo PDF
GenericName=PDF Toolkit
Comment=Read, organise, convert and edit PDF files
Exec="$lib_dir/zarvo-pdf" %F
Terminal=false
Categories=Office;Viewer;
MimeType=application/pdf;
StartupNotify=true
DESKTOP

cat > "$hive_dir/installation.ini" <<INI
[Software\\ZarvoPDF]
Features=$features

[Software\\RegisteredApplications]
ZarvoPDF=$IDENTIFIER.desktop
INI

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$applications" >/dev/null 2>&1 || true
fi

echo "Zarvo PDF installed in $lib_dir ($features)."
