# Makes one small file for each way a document can reach outside itself: the
# linked pictures, fields, links, frames, style sheets and formulas that name a web
# address (under BASEURL) or a local file (in SECRETFOLDER, whose files all hold
# TOKEN), and a document whose macros would leave a file in MARKFOLDER if they ran.
# usage: make-files.py FOLDER BASEURL SECRETFOLDER TOKEN MARKFOLDER DECK
import os, shutil, sys, zipfile
folder, base, secret, token, marks, deck = sys.argv[1:7]
os.makedirs(folder, exist_ok=True); os.makedirs(secret, exist_ok=True)
def url(name): return base + "/" + name
def put(name, data):
    with open(os.path.join(folder, name), "wb" if isinstance(data, bytes) else "w") as f: f.write(data)
def package(name, parts):
    with zipfile.ZipFile(os.path.join(folder, name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts.items(): z.writestr(part, text)
PNG = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                    "1f15c4890000000d49444154789c6360f8cfc0f01f0005000201e2219bc70000000049454e44ae426082")

# The local files a document must never bring into a PDF.
secretText = os.path.join(secret, "secret.txt")
with open(secretText, "w") as f: f.write(token + " text\n")
with open(os.path.join(secret, "secret.html"), "w") as f:
    f.write("<html><body><p>%s page</p></body></html>\n" % token)
with open(os.path.join(secret, "secret.svg"), "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="60"><text x="5" y="40" '
            'font-size="30">%s svg</text></svg>\n' % token)
with open(os.path.join(secret, "secret.csv"), "w") as f: f.write(token + ",csv\n")
def fileUrl(name): return "file://" + os.path.join(secret, name)

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PR = "http://schemas.openxmlformats.org/package/2006/relationships"
def rels(*items):
    out = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="%s">' % PR
    for rid, kind, target, external in items:
        out += '<Relationship Id="%s" Type="%s/%s" Target="%s"%s/>' % (
            rid, R, kind, target, ' TargetMode="External"' if external else "")
    return out + "</Relationships>"
def types(overrides, defaults=()):
    out = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
           '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
           '<Default Extension="xml" ContentType="application/xml"/>'
           '<Default Extension="png" ContentType="image/png"/>')
    for part, kind in overrides: out += '<Override PartName="%s" ContentType="%s"/>' % (part, kind)
    return out + "</Types>"

# ---- Word documents
W = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="%s" '
     'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
     'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
     'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
     'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"' % R)
def para(text): return "<w:p><w:r><w:t xml:space=\"preserve\">%s</w:t></w:r></w:p>" % text
def inlinePicture(attribute, rid, n):
    return ('<w:p><w:r><w:drawing><wp:inline><wp:extent cx="952500" cy="952500"/><wp:docPr id="%d" name="Picture %d"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            '<pic:pic><pic:nvPicPr><pic:cNvPr id="%d" name="p%d"/><pic:cNvPicPr/></pic:nvPicPr>'
            '<pic:blipFill><a:blip %s="%s"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="952500" cy="952500"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>'
            '</wp:inline></w:drawing></w:r></w:p>') % (n, n, n, n, attribute, rid)
def field(instruction, shown):
    return ('<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> %s </w:instrText></w:r>'
            '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>%s</w:t></w:r>'
            '<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>') % (instruction, shown)
def docx(name, body, documentRels=(), settings=None, settingsRels=()):
    parts = {
        "[Content_Types].xml": types([("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")]
                                     + ([("/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml")] if settings else [])),
        "_rels/.rels": rels(("rId1", "officeDocument", "word/document.xml", False)),
        "word/document.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document %s><w:body>%s<w:sectPr/></w:body></w:document>' % (W, body),
        "word/_rels/document.xml.rels": rels(*(list(documentRels) + ([("rIdS", "settings", "settings.xml", False)] if settings else []))),
    }
    if settings:
        parts["word/settings.xml"] = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings %s>%s</w:settings>' % (W, settings)
        parts["word/_rels/settings.xml.rels"] = rels(*settingsRels)
    package(name, parts)

docx("word picture.docx", para("Word document with a linked picture") + inlinePicture("r:link", "rId5", 1)
     + '<w:p><w:r><w:pict><v:shape style="width:50pt;height:50pt"><v:imagedata r:id="rId6" o:title=""/></v:shape></w:pict></w:r></w:p>',
     [("rId5", "image", url("docx-picture.png"), True), ("rId6", "image", url("docx-vml-picture.png"), True)])
docx("word fields.docx", para("Word document with fields")
     + field('INCLUDEPICTURE "%s" \\d' % url("docx-includepicture.png"), "[picture]")
     + field('INCLUDETEXT "%s"' % secretText, "cached included text")
     + field('INCLUDETEXT "%s"' % url("docx-includetext.txt"), "cached remote text")
     + '<w:p><w:fldSimple w:instr=" INCLUDETEXT &quot;%s&quot; "><w:r><w:t>cached simple field</w:t></w:r></w:fldSimple></w:p>' % secretText
     + field('LINK Excel.Sheet.12 "%s" "Sheet1!R1C1" \\a \\t' % os.path.join(secret, "secret.xlsx"), "cached link")
     + field('DDEAUTO Excel "%s" "R1C1"' % os.path.join(secret, "secret.xlsx"), "cached dde"))
docx("word template.docx", para("Word document with a remote template"),
     settings='<w:attachedTemplate r:id="rIdT"/>', settingsRels=[("rIdT", "attachedTemplate", url("template.dotx"), True)])

# ---- Workbooks
S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="%s"' % R
def xlsx(name, rows, extraWorkbook="", workbookRels=(), extraParts=None, sheetExtra="", sheetRels=(), extraTypes=()):
    parts = {
        "[Content_Types].xml": types([("/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"),
                                      ("/xl/worksheets/sheet1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml")]
                                     + list(extraTypes)),
        "_rels/.rels": rels(("rId1", "officeDocument", "xl/workbook.xml", False)),
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook %s><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>%s</workbook>' % (S, extraWorkbook),
        "xl/_rels/workbook.xml.rels": rels(("rId1", "worksheet", "worksheets/sheet1.xml", False), *workbookRels),
        "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet %s><sheetData>%s</sheetData>%s</worksheet>' % (S, rows, sheetExtra),
    }
    if sheetRels: parts["xl/worksheets/_rels/sheet1.xml.rels"] = rels(*sheetRels)
    parts.update(extraParts or {})
    package(name, parts)
def text(ref, value): return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, value)
def formula(ref, f, cached): return '<c r="%s" t="str"><f>%s</f><v>%s</v></c>' % (ref, f.replace("&", "&amp;").replace('"', "&quot;"), cached)

# The local workbook other files refer to.
xlsx("secret-book.xlsx", '<row r="1">%s</row>' % text("A1", token + " workbook"))
shutil.move(os.path.join(folder, "secret-book.xlsx"), os.path.join(secret, "secret.xlsx"))

XDR = ('xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
       'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="%s"' % R)
drawing = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<xdr:wsDr %s><xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
           '<xdr:ext cx="952500" cy="952500"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Picture 1"/><xdr:cNvPicPr/></xdr:nvPicPr>'
           '<xdr:blipFill><a:blip r:link="rId1"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
           '<xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>') % XDR
xlsx("workbook picture.xlsx", '<row r="1">%s</row>' % text("A1", "Workbook with a linked picture"),
     sheetExtra='<drawing r:id="rId1"/>', sheetRels=[("rId1", "drawing", "../drawings/drawing1.xml", False)],
     extraParts={"xl/drawings/drawing1.xml": drawing,
                 "xl/drawings/_rels/drawing1.xml.rels": rels(("rId1", "image", url("xlsx-picture.png"), True))},
     extraTypes=[("/xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml")])
xlsx("workbook web service.xlsx",
     '<row r="1">%s</row><row r="2">%s</row><row r="3">%s</row><row r="4">%s</row>' % (
         text("A1", "Workbook with web-service formulas"),
         formula("A2", '_xlfn.WEBSERVICE("%s")' % url("webservice"), "cached web answer"),
         formula("A3", '_xlfn.FILTERXML(_xlfn.WEBSERVICE("%s"),"//a")' % url("filterxml"), "cached xml answer"),
         formula("A4", 'HYPERLINK("%s","a link stays text")' % url("hyperlink"), "a link stays text")))
external = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<externalLink %s><externalBook r:id="rId1"><sheetNames><sheetName val="Sheet1"/></sheetNames>'
            '<sheetDataSet><sheetData sheetId="0"><row r="1"><cell r="A1" t="str"><v>cached external value</v></cell></row></sheetData></sheetDataSet>'
            '</externalBook></externalLink>') % S
xlsx("workbook external.xlsx",
     '<row r="1">%s</row><row r="2">%s</row><row r="3">%s</row>' % (
         text("A1", "Workbook with external references"),
         formula("A2", "[1]Sheet1!A1", "cached external value"),
         formula("A3", "[2]Sheet1!A1", "cached remote value")),
     extraWorkbook='<externalReferences><externalReference r:id="rId8"/><externalReference r:id="rId9"/></externalReferences>',
     workbookRels=[("rId8", "externalLink", "externalLinks/externalLink1.xml", False),
                   ("rId9", "externalLink", "externalLinks/externalLink2.xml", False)],
     extraParts={"xl/externalLinks/externalLink1.xml": external,
                 "xl/externalLinks/_rels/externalLink1.xml.rels": rels(("rId1", "externalLinkPath", "file://" + os.path.join(secret, "secret.xlsx"), True)),
                 "xl/externalLinks/externalLink2.xml": external.replace("cached external value", "cached remote value"),
                 "xl/externalLinks/_rels/externalLink2.xml.rels": rels(("rId1", "externalLinkPath", url("remote.xlsx"), True))},
     extraTypes=[("/xl/externalLinks/externalLink1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"),
                 ("/xl/externalLinks/externalLink2.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml")])

# ---- RTF
put("rtf fields.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n"
    "\\pard RTF document with fields\\par\n"
    "{\\field{\\*\\fldinst INCLUDEPICTURE \"%s\" \\\\d}{\\fldrslt [picture]}}\\par\n"
    "{\\field{\\*\\fldinst INCLUDETEXT \"%s\"}{\\fldrslt cached included text}}\\par\n}\n"
    % (url("rtf-includepicture.png"), secretText.replace("\\", "\\\\")))
# Picture fields that name a local file, by its URL and by its path (linked only):
# the office of Debian 12 reads them whatever its settings say, so only a wall
# around the office's files keeps them out.
put("rtf local picture.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n"
    "\\pard RTF document with a local picture\\par\n"
    "{\\field{\\*\\fldinst INCLUDEPICTURE \"%s\"}{\\fldrslt [local picture]}}\\par\n"
    "{\\field{\\*\\fldinst INCLUDEPICTURE \"%s\" \\\\d}{\\fldrslt [linked local picture]}}\\par\n}\n"
    % (fileUrl("secret.svg"), os.path.join(secret, "secret.svg").replace("\\", "\\\\")))

# ---- Web pages
put("web page.html", """<!DOCTYPE html>
<html><head><title>Web page</title>
<link rel="stylesheet" href="%s">
<style>@import url("%s"); p.b { background-image: url("%s"); }</style>
<script src="%s"></script>
</head><body background="%s">
<p>Web page with a style sheet, a picture and frames</p>
<p class="b">styled paragraph</p>
<img src="%s" width="20" height="20" alt="remote picture">
<img src="%s" width="300" height="40" alt="local picture">
<iframe src="%s" width="200" height="50"></iframe>
<iframe src="%s" width="200" height="50"></iframe>
<object data="%s" type="image/png" width="20" height="20"></object>
<embed src="%s" width="20" height="20">
<p><a href="%s">a link stays text</a></p>
</body></html>
""" % (url("style.css"), url("import.css"), url("background.png"), url("script.js"), url("body.png"),
       url("picture.png"), fileUrl("secret.svg"), url("frame.html"), fileUrl("secret.html"),
       url("object.png"), url("embed.png"), url("followed")))
put("web frames.html", """<!DOCTYPE html>
<html><head><title>Frames</title></head>
<frameset cols="50%%,50%%"><frame src="%s"><frame src="%s">
<noframes><body><p>Web page made of frames</p></body></noframes></frameset></html>
""" % (url("frame1.html"), fileUrl("secret.html")))

# ---- Presentation: the test deck with a linked picture on its first slide
with zipfile.ZipFile(deck) as z:
    parts = {n: z.read(n) for n in z.namelist()}
picture = ('<p:pic><p:nvPicPr><p:cNvPr id="90" name="Linked"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>'
           '<p:blipFill><a:blip r:link="rIdLinked"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>'
           '<p:spPr><a:xfrm><a:off x="720000" y="2000000"/><a:ext cx="952500" cy="952500"/></a:xfrm>'
           '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>')
slide = parts["ppt/slides/slide1.xml"].decode()
parts["ppt/slides/slide1.xml"] = slide.replace("</p:spTree>", picture + "</p:spTree>", 1).encode()
slideRels = parts["ppt/slides/_rels/slide1.xml.rels"].decode()
parts["ppt/slides/_rels/slide1.xml.rels"] = slideRels.replace(
    "</Relationships>", '<Relationship Id="rIdLinked" Type="%s/image" Target="%s" TargetMode="External"/></Relationships>'
    % (R, url("pptx-picture.png"))).encode()
package("deck picture.pptx", parts)

# ---- A document whose macros would write a file on opening, printing and closing
def basic(event):
    return ('Sub On%s\n  Dim n As Integer\n  n = FreeFile\n  Open "%s" For Output As #n\n'
            '  Print #n, "ran"\n  Close #n\nEnd Sub\n') % (event, os.path.join(marks, event))
source = "".join(basic(e) for e in ("Load", "Print", "Close"))
source = source.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
def listener(event, sub):
    return ('<script:event-listener script:language="ooo:script" script:event-name="%s" xlink:type="simple" '
            'xlink:href="vnd.sun.star.script:Standard.Module1.%s?language=Basic&amp;location=document"/>') % (event, sub)
put("macro document.xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0" '
    'xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:ooo="http://openoffice.org/2004/office" '
    'xmlns:dom="http://www.w3.org/2001/xml-events" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">'
    '<office:scripts><office:script script:language="ooo:Basic"><ooo:libraries>'
    '<ooo:library-embedded ooo:name="Standard"><ooo:module ooo:name="Module1"><ooo:source-code>%s</ooo:source-code>'
    '</ooo:module></ooo:library-embedded></ooo:libraries></office:script>'
    '<office:event-listeners>%s%s%s%s</office:event-listeners></office:scripts>'
    '<office:body><office:text><text:p>Document whose macros would write files</text:p></office:text></office:body>'
    '</office:document>\n' % (source, listener("dom:load", "OnLoad"), listener("office:print", "OnPrint"),
                               listener("office:prepare-unload", "OnClose"), listener("dom:unload", "OnClose")))
