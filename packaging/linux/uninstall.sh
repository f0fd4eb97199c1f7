#!/usr/bin/env bash
# Removes a per-user installation of Zarvo PDF made by install.sh: the
# program, its link, its menu entry, its installation settings and its entry
# as default application for PDF files. The page's own data (preferences,
# recent documents) stays.
set -euo pipefail

# Must match the application identifier compiled into the program.
IDENTIFIER="app.zarvopdf.desktop"

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
config_home="${XDG_CONFIG_HOME:-$HOME/.config}"
lib_dir="$HOME/.local/lib/zarvo-pdf"
link="$HOME/.local/bin/zarvo-pdf"
applications="$data_home/applications"
desktop_file="$applications/$IDENTIFIER.desktop"
hive_dir="$config_home/$IDENTIFIER"

if [ -L "$link" ] && [ "$(readlink "$link")" = "$lib_dir/zarvo-pdf" ]; then
  rm -f "$link"
fi
rm -f "$desktop_file" "$hive_dir/installation.ini"
rmdir "$hive_dir" 2>/dev/null || true

# Forget the program as default application for PDF files.
mimeapps="$config_home/mimeapps.list"
if [ -f "$mimeapps" ]; then
  id_pattern="${IDENTIFIER//./\\.}\\.desktop"
  sed -i -e "/^application\/pdf=${id_pattern};\?\$/d" -e "s/${id_pattern};//g" "$mimeapps"
fi

rm -f "$lib_dir/zarvo-pdf" "$lib_dir/uninstall"
rmdir "$lib_dir" 2>/dev/null || true

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$applications" >/dev/null 2>&1 || true
fi

echo "Zarvo PDF removed."
