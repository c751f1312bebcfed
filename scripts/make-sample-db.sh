#!/usr/bin/env bash
# Creates a sample "prefs.db" for the Database Sample program (prefdemo):
# one table "prefs" with the fields UserName and Preferences, and a few users
# who have saved nothing yet.
#   scripts/make-sample-db.sh [folder]      (default: the current directory)
# An existing prefs.db is never touched.
set -euo pipefail

folder=${1:-.}
target="$folder/prefs.db"
if [ -e "$target" ]; then
  echo "$target exists already; left as it is."
  exit 0
fi
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing: run scripts/setup-debian.sh" >&2; exit 1; }
mkdir -p "$folder"

# Build it beside the target and move it into place, so a half-made file never
# carries the real name.
tmp=$(mktemp "$folder/.prefs.db.XXXXXX")
trap 'rm -f "$tmp"' EXIT
sqlite3 -bail "$tmp" <<'SQL'
CREATE TABLE prefs (
  ID INTEGER PRIMARY KEY,
  UserName TEXT(20) NOT NULL DEFAULT '',
  Preferences BLOB
);
INSERT INTO prefs (UserName) VALUES ('Anna'), ('Bernd'), ('Clara'), ('Dieter');
SQL
chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$tmp"
mv -n "$tmp" "$target"
[ -e "$tmp" ] && { echo "$target appeared meanwhile; left as it is."; exit 0; }
trap - EXIT
echo "Created $target with 4 users."
