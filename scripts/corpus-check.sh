#!/bin/sh
# Converts every workbook of a folder with tabloria-convert and with LibreOffice's
# own PDF export, and compares the two PDFs: made or not, pages, page sizes, and
# the share of the export's words that our PDF holds. One row per file, then a
# summary. Exits 1 when a file falls short:
#   - the export made a PDF of a file we take, and we made none;
#   - both made one, with a different number of pages or different page sizes;
#   - our PDF holds less than 98% of the export's words;
#   - its bookmarks (titles, levels and pages) or its links (targets and pages)
#     differ from the export's.
# The summary also gives the time on the big files (20 pages or more), each made
# again in a run of its own by both, as a desktop user converts one.
# The files are read where they lie; nothing is copied. Needs a ci build and the
# printer (sh scripts/demo.sh sets both up).
#
#   sh scripts/corpus-check.sh [FOLDER]     (default: ../shared/corpus)
set -eu
cd "$(dirname "$0")/.."
folder=${1:-../shared/corpus}
if [ ! -d "$folder" ]; then
    echo "corpus-check: no folder $folder" >&2
    exit 2
fi
convert=${TABLORIA_CONVERT:-$PWD/build/ci/bin/tabloria-convert}
if [ ! -x "$convert" ]; then
    echo "corpus-check: $convert is missing: build it first (cmake --preset ci && cmake --build --preset ci)" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exec /usr/bin/python3 - "$folder" "$convert" "$work" <<'PY'
import collections, json, os, re, subprocess, sys, time

folder, convert, work = sys.argv[1:4]
TARGET_WORDS = 0.98
# What the test suites' folders hold beside the workbooks.
NOT_WORKBOOKS = {"README.md", "MANIFEST.tsv", "SOURCES.txt"}
files = sorted(f for f in os.listdir(folder)
               if f not in NOT_WORKBOOKS and not f.startswith(".")
               and os.path.isfile(os.path.join(folder, f)))
paths = [os.path.abspath(os.path.join(folder, f)) for f in files]
ours_dir, export_dir = os.path.join(work, "ours"), os.path.join(work, "export")
profile = "file://" + os.path.join(work, "profile")
os.makedirs(ours_dir)
os.makedirs(export_dir)
os.makedirs(os.path.join(work, "big"))


def timed_lines(command, per_line):
    """Runs command and hands every line of its output, with the seconds since the
    previous line, to per_line."""
    last = time.monotonic()
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          stdin=subprocess.DEVNULL, text=True, errors="replace") as p:
        for line in p.stdout:
            now = time.monotonic()
            per_line(line.rstrip("\n"), now - last)
            last = now


# Both start warm: the export gets one untimed run to create its profile, as
# tabloria-convert's office profile exists after its first conversion.
subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
                "--convert-to", "pdf", "--outdir", os.path.join(work, "warm"), paths[0]],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

ours = {}  # file name -> (made, seconds, reason)


def our_line(line, seconds):
    m = re.match(r"^(converted|failed): (.*)$", line)
    if not m:
        return
    if m.group(1) == "converted":
        name = os.path.basename(m.group(2))
        source = next((f for f in files if os.path.splitext(f)[0] + ".pdf" == name), name)
        ours[source] = (True, seconds, "")
    else:
        path, _, reason = m.group(2).partition(": ")
        ours[os.path.basename(path)] = (False, seconds, reason)


timed_lines([convert, "-o", ours_dir, "--overwrite"] + paths, our_line)

exported = {}  # file name -> seconds


def export_line(line, seconds):
    m = re.match(r"^convert (.*) -> (.*) using filter", line)
    if m:
        exported[os.path.basename(m.group(1))] = seconds


timed_lines(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
             "--convert-to", "pdf", "--outdir", export_dir] + paths, export_line)


def pages_of(pdf):
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", "100000", pdf], capture_output=True,
                         text=True, errors="replace").stdout
    sizes = re.findall(r"^Page +\d+ size: +([\d.]+) x ([\d.]+)", out, re.M)
    rots = [int(r) for r in re.findall(r"^Page +\d+ rot: +(\d+)", out, re.M)]
    pages = []
    for i, (w, h) in enumerate(sizes):
        w, h = round(float(w)), round(float(h))
        if i < len(rots) and rots[i] % 180 == 90:
            w, h = h, w
        pages.append((w, h))
    return pages


def words_of(pdf):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                          text=True, errors="replace").stdout
    return collections.Counter(text.split())


def outline_of(pdf):
    """The bookmarks of pdf, top down: (level, title, page from 1)."""
    out = subprocess.run(["qpdf", "--json", "--json-key=outlines", pdf], capture_output=True,
                         text=True, errors="replace").stdout
    try:
        items = json.loads(out).get("outlines", [])
    except ValueError:
        return []
    found = []

    def walk(items, level):
        for item in items:
            found.append((level, item.get("title", ""), item.get("destpageposfrom1")))
            walk(item.get("kids", []), level + 1)
    walk(items, 0)
    return found


def links_of(pdf):
    """The links of pdf: (page, target), sorted."""
    out = subprocess.run(["pdfinfo", "-url", pdf], capture_output=True, text=True,
                         errors="replace").stdout
    links = []
    for line in out.splitlines()[1:]:
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0].isdigit():
            links.append((int(parts[0]), parts[2].strip()))
    return sorted(links)


def size_text(pages):
    kinds = collections.Counter("%dx%d" % p for p in pages)
    return ",".join("%s*%d" % (k, n) if n > 1 else k for k, n in sorted(kinds.items()))


print("%-45s %-6s %-6s %6s %6s %7s %6s %6s  %s" % (
    "file", "ours", "export", "pages", "export", "words", "ours s", "exp s", "notes"))
short = 0
both = words_files = 0
# Big workbooks, where a user waits: the files whose export has 20 pages or more,
# each converted again in a run of its own, the way a desktop user converts one.
BIG_PAGES = 20


def one_run(command):
    """The wall time of command, a whole process."""
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL)
    return time.monotonic() - start


big = {"files": 0, "ours": 0.0, "export": 0.0}
bookmarks = {"export": 0, "ours": 0, "same files": 0}
links = {"export": 0, "ours": 0, "same files": 0}
times_ours = times_export = 0.0
for f in files:
    pdf = os.path.splitext(f)[0] + ".pdf"
    made, ours_s, reason = ours.get(f, (False, 0.0, "no answer"))
    our_pdf, export_pdf = os.path.join(ours_dir, pdf), os.path.join(export_dir, pdf)
    export_made = os.path.exists(export_pdf)
    export_s = exported.get(f, 0.0)
    notes, row_short = [], False
    our_pages = pages_of(our_pdf) if made else []
    export_pages = pages_of(export_pdf) if export_made else []
    share = ""
    if export_made and not made:
        refused = "does not take files of this kind" in reason
        notes.append(("refused by kind: " if refused else "failed: ") + reason)
        row_short = not refused
    elif made and not export_made:
        notes.append("only we made one")
    if made and export_made:
        both += 1
        times_ours += ours_s
        times_export += export_s
        if len(export_pages) >= BIG_PAGES:
            big["files"] += 1
            big["ours"] += one_run([convert, "-o", os.path.join(work, "big"), "--overwrite",
                                    os.path.join(folder, f)])
            big["export"] += one_run(["soffice", "-env:UserInstallation=" + profile,
                                      "--headless", "--norestore", "--convert-to", "pdf",
                                      "--outdir", os.path.join(work, "big-export"),
                                      os.path.join(folder, f)])
        if len(our_pages) != len(export_pages):
            row_short = True
            notes.append("pages differ")
        elif our_pages != export_pages:
            # A point of rounding either way is the same paper.
            if any(abs(a[0] - b[0]) > 1 or abs(a[1] - b[1]) > 1
                   for a, b in zip(our_pages, export_pages)):
                row_short = True
                notes.append("page sizes differ: %s / %s" % (size_text(our_pages),
                                                              size_text(export_pages)))
        theirs = words_of(export_pdf)
        total = sum(theirs.values())
        if total:
            words_files += 1
            mine = words_of(our_pdf)
            held = sum(min(n, mine[w]) for w, n in theirs.items())
            ratio = held / total
            share = "%.1f%%" % (100 * ratio)
            if ratio < TARGET_WORDS:
                row_short = True
                missing = [w for w, n in theirs.most_common() if mine[w] < n][:3]
                notes.append("words missing, e.g. " + " ".join(missing))
        for kind, counts, read in (("bookmarks", bookmarks, outline_of), ("links", links, links_of)):
            theirs_, mine_ = read(export_pdf), read(our_pdf)
            counts["export"] += len(theirs_)
            counts["ours"] += len(mine_)
            if theirs_ == mine_:
                counts["same files"] += 1
            else:
                row_short = True
                notes.append("%s differ: %d / %d" % (kind, len(mine_), len(theirs_)))
        if our_pages:
            notes.insert(0, size_text(our_pages))
    if row_short:
        short += 1
    print("%-45s %-6s %-6s %6s %6s %7s %6.1f %6.1f  %s%s" % (
        f[:45], "made" if made else "-", "made" if export_made else "-",
        len(our_pages) if made else "", len(export_pages) if export_made else "", share,
        ours_s, export_s, "SHORT " if row_short else "", "; ".join(notes)))

print()
print("files: %d; both made: %d; with text: %d; short of the targets: %d" % (
    len(files), both, words_files, short))
if both:
    print("time on the files both made: ours %.1f s, export %.1f s, ratio %.2f" % (
        times_ours, times_export, times_ours / times_export if times_export else 0))
if big["files"]:
    print("time on the %d files of %d pages or more, one file per run: ours %.1f s, "
          "export %.1f s, ratio %.2f" % (
        big["files"], BIG_PAGES, big["ours"], big["export"],
        big["ours"] / big["export"] if big["export"] else 0))
if both:
    print("bookmarks: ours %d, export %d; the same on %d of %d files" % (
        bookmarks["ours"], bookmarks["export"], bookmarks["same files"], both))
    print("links: ours %d, export %d; the same on %d of %d files" % (
        links["ours"], links["export"], links["same files"], both))
print("corpus-check: %d of %d files meet the targets, %d fall short" % (
    len(files) - short, len(files), short))
sys.exit(1 if short else 0)
PY
