#!/bin/sh
# Wall time of tabloria-convert against LibreOffice's own PDF export of the same
# three-sheet workbooks, for a batch of 6 and a batch of 50, one after the other on
# this machine, and their ratio, and where tabloria-convert's time per file goes
# (the median of each stage). Needs a ci build and the printer (sh scripts/demo.sh
# sets both up). Prints the machine's load before each batch.
#
#   sh scripts/benchmark.sh [OTHER_TABLORIA_CONVERT]
#
# With the path of another build's tabloria-convert (an earlier version, say), that
# one is timed too, on the same batches right before this one, for figures side by
# side in one run.
set -eu
cd "$(dirname "$0")/.."
other=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" <<'PY'
import sys, openpyxl
for i in range(50):
    wb = openpyxl.Workbook()
    for s in range(3):
        ws = wb.active if s == 0 else wb.create_sheet()
        ws.title = "Sheet %d" % (s + 1)
        ws["A1"] = "Workbook %d, sheet %d" % (i, s + 1)
        for r in range(2, 40):
            for c in range(1, 8):
                ws.cell(row=r, column=c, value=r * c + i + s)
    wb.save("%s/book%02d.xlsx" % (sys.argv[1], i))
PY
mkdir -p "$work/profile" "$work/warm"

# Both start warm: the export gets one untimed run to create its profile, as
# tabloria-convert's own profile exists after its first conversion.
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to pdf --outdir "$work/warm" "$work/book00.xlsx" >/dev/null 2>&1
./build/ci/bin/tabloria-convert --quiet -o "$work/warm" --overwrite "$work/book00.xlsx"

now() { date +%s.%N; }
seconds() { awk "BEGIN { printf \"%.1f\", $2 - $1 }"; }
ratio() { awk "BEGIN { printf \"%.2f\", ($2 - $1) / ($4 - $3) }"; }

# The median of each stage over a batch, in the order the stages come.
medians() {
    /usr/bin/python3 - "$1" <<'PY'
import re, statistics, sys
stages = {}
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    for name, ms in re.findall(r"(\w+) (\d+) ms", line.split(": ", 2)[-1]):
        stages.setdefault(name, []).append(int(ms))
print(", ".join("%s %d ms" % (name, statistics.median(v)) for name, v in stages.items()))
PY
}

# Times one tabloria-convert on the books into a fresh folder: sets started and ended.
timed() {
    rm -rf "$work/tabloria"
    mkdir -p "$work/tabloria"
    started=$(now)
    # shellcheck disable=SC2086
    TABLORIA_STAGE_TIMES=1 "$1" --quiet -o "$work/tabloria" $books 2>"$work/stages.txt"
    ended=$(now)
    made=$(ls "$work/tabloria" | wc -l)
}

for count in 6 50; do
    books=$(ls "$work"/book*.xlsx | head -n "$count")
    echo "load before $count workbooks: $(cut -d' ' -f1-3 /proc/loadavg)"
    if [ -n "$other" ]; then
        timed "$other"
        other_start=$started other_end=$ended
        medians "$work/stages.txt" >"$work/other-stages.txt"
        echo "$other, $count workbooks: $(seconds "$started" "$ended") s ($made PDFs)"
    fi
    timed ./build/ci/bin/tabloria-convert
    echo "tabloria-convert, $count workbooks: $(seconds "$started" "$ended") s ($made PDFs)"
    rm -rf "$work/export"
    mkdir -p "$work/export"
    middle=$(now)
    # shellcheck disable=SC2086
    soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
        --convert-to pdf --outdir "$work/export" $books >/dev/null 2>&1
    end=$(now)
    echo "soffice --convert-to pdf, same $count: $(seconds "$middle" "$end") s ($(ls "$work/export" | wc -l) PDFs)"
    echo "ratio, $count workbooks: $(ratio "$started" "$ended" "$middle" "$end")"
    if [ -n "$other" ]; then
        echo "ratio of $other, $count workbooks: $(ratio "$other_start" "$other_end" "$middle" "$end")"
        echo "$other, median per file: $(cat "$work/other-stages.txt")"
    fi
    echo "tabloria-convert, median per file: $(medians "$work/stages.txt")"
done
