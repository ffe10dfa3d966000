#!/bin/sh
# Starts the installed program as its desktop entry does (its Exec, in its Path
# folder) with a workbook, on a screen of its own (Xvfb), and checks that its main
# window appears at its size; a picture of the screen goes to SHOT. Then starts the
# program again from another folder with a second workbook, as a user would from a
# terminal: that copy must hand its file to the running one and end at once with 0.
#   window-check.sh DESKTOP-ENTRY SHOT
# Prints the window's geometry; exits 1 with the reason on standard error.
set -eu
entry=$1
shot=$2
fail() { echo "window-check: $*" >&2; exit 1; }

command=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=//p' "$entry")
path=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Path=//p' "$entry")
[ -n "$command" ] && [ -d "$path" ] || fail "the desktop entry has no Exec or no Path folder"
program=${command%% *}
books=$(mktemp -d)
trap 'rm -rf "$books"' EXIT
: >"$books/first.xlsx"
: >"$books/other.ods"

cat >"$books/window.sh" <<EOS
cd "$path" || exit 1
${command% %F} "$books/first.xlsx" >"$books/program.log" 2>&1 &
running=\$!
window=\$(timeout 30 xdotool search --sync --onlyvisible --name '^Tabloria\$' | head -n 1)
if [ -z "\$window" ]; then
    kill \$running 2>/dev/null
    echo "no window named Tabloria appeared: \$(cat "$books/program.log")" >&2
    exit 1
fi
sleep 1
xdotool getwindowgeometry "\$window" | sed -n 's/^ *Geometry: *//p'
import -window root "$shot"
cd "$books"
if ! timeout 10 "$program" other.ods >/dev/null 2>"$books/second.err" ||
   grep -q '^tabloria:' "$books/second.err"; then
    echo "a second start did not hand its file over: \$(cat "$books/second.err")" >&2
    kill \$running
    exit 1
fi
if ! kill -0 \$running 2>/dev/null; then
    echo "the running copy ended when a second one started" >&2
    exit 1
fi
kill \$running
wait \$running 2>/dev/null
exit 0
EOS
geometry=$(env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 1024x768x24' sh "$books/window.sh") ||
    fail "starting $command in $path failed"
width=${geometry%x*}
height=${geometry#*x}
case $geometry in
[0-9]*x[0-9]*) ;;
*) fail "the size of the main window is unknown (${geometry:-nothing})" ;;
esac
if [ "$width" -lt 740 ] || [ "$width" -gt 810 ] || [ "$height" -lt 470 ] || [ "$height" -gt 530 ]; then
    fail "the main window is $geometry, not about 774x500"
fi
echo "$geometry"
