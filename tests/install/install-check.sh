#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop sees: the
# program folder, the launchers, a valid desktop entry that opens every kind of
# workbook, valid AppStream metadata, the file manager's menu, the icon; then starts
# the program the way the desktop entry does with a workbook, starts it again with
# another from a terminal, and runs the converter from another folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install-check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
folder=$prefix/lib/tabloria
# The installed layout, as the package has it too (without the package's own files).
grep -v '^#' "$here/layout.txt" | grep -v '^package ' | while IFS= read -r f; do
    [ -e "$prefix/$f" ] || fail "missing in the installation: $f"
done
# Every skin file has its double for HiDPI screens beside it.
for f in "$folder"/image/*.bmp; do
    case $f in *@2x.bmp) continue ;; esac
    [ -e "${f%.bmp}@2x.bmp" ] || fail "missing in the program folder: ${f##*/} at twice the size"
done
[ -x "$prefix/bin/tabloria" ] && [ -x "$prefix/bin/tabloria-convert" ] || fail "launchers not executable"
entry=$prefix/share/applications/tabloria.desktop
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx "Path=$folder" "$entry" || fail "the desktop entry does not start in the program folder"
grep -q '^Exec=.* %F$' "$entry" || fail "the desktop entry's Exec takes no files"
grep -qx '\[Desktop Action convert\]' "$entry" && grep -qx 'Name=Convert to PDF' "$entry" ||
    fail "the desktop entry has no Convert to PDF action"

# Every kind of workbook the program converts (as its converter's help names them)
# is opened by it, by its type in the shared MIME database.
types=$(sed -n 's/^MimeType=//p' "$entry")
kinds=$("$folder/tabloria-convert" --help | tr '\n' ' ' | sed -n 's/.*names end in \(.*\)\. *Options:.*/\1/p')
[ -n "$kinds" ] || fail "tabloria-convert --help names no workbook kinds"
for kind in $kinds; do
    type=$(awk -F: -v glob="*$kind" '$3 == glob { print $2; exit }' /usr/share/mime/globs2)
    [ -n "$type" ] || fail "no media type is known for $kind"
    case ";$types" in *";$type;"*) ;; *) fail "the desktop entry does not open $kind ($type)" ;; esac
    metainfo_type=$(grep -c "<mediatype>$type</mediatype>" "$prefix"/share/metainfo/*.metainfo.xml)
    [ "$metainfo_type" -eq 1 ] || fail "the metainfo does not name $type"
done
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >/dev/null ||
    fail "the metainfo does not validate: $(appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml)"
grep -q '<launchable type="desktop-id">tabloria.desktop</launchable>' "$prefix"/share/metainfo/*.metainfo.xml ||
    fail "the metainfo does not name the desktop entry"

# The converter through its launcher, from a folder that is not the program folder.
cd /
version=$("$prefix/bin/tabloria-convert" --version)
[ "$version" = "tabloria-convert 5.0.0" ] || fail "tabloria-convert --version said: $version"

[ "$("$prefix/bin/tabloria" --version)" = "tabloria 5.0.0" ] || fail "tabloria --version"

# The program as the desktop starts it to open a workbook, and a second start that
# hands its file over.
shot=$(mktemp --suffix=.png)
trap 'rm -rf "$prefix" "$shot"' EXIT
sh "$here/window-check.sh" "$entry" "$shot" >/dev/null ||
    fail "the installed program does not start as its desktop entry says"
echo "install-check: ok"
