#!/bin/sh
# The launcher `tabloria` starts the program in its program folder: files named
# relative to the caller's folder must reach the program as full paths, while
# options, full paths, addresses and names after -- are told apart.
set -eu
source_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/bin" "$prefix/lib/tabloria" "$prefix/caller"
sed 's|@TABLORIA_PROGRAM_FOLDER@|lib/tabloria|' "$source_dir/dist/tabloria.in" >"$prefix/bin/tabloria"
chmod +x "$prefix/bin/tabloria"
# A program that says where it runs and what it was given, one argument a line.
printf '#!/bin/sh\npwd\nfor a do echo "[$a]"; done\n' >"$prefix/lib/tabloria/tabloria"
chmod +x "$prefix/lib/tabloria/tabloria"

cd "$prefix/caller"
got=$("$prefix/bin/tabloria" a.xls "/abs/b c.ods" --convert "sp ace.csv" file:///x.xls -- --odd.xls /abs.xls)
expected="$prefix/lib/tabloria
[$prefix/caller/a.xls]
[/abs/b c.ods]
[--convert]
[$prefix/caller/sp ace.csv]
[file:///x.xls]
[--]
[$prefix/caller/--odd.xls]
[/abs.xls]"
if [ "$got" != "$expected" ]; then
    printf 'launcher-check: expected\n%s\nlauncher-check: got\n%s\n' "$expected" "$got" >&2
    exit 1
fi
echo "launcher-check: ok"
