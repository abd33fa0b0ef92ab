"""Checks a report written as HTML: it must parse without a single error under the HTML5 rules, and
each expected text must come back whole as the text of a header line or a table cell.

usage: html_check.py FILE [EXPECTED ...]   (exit 0 when all is well, 1 otherwise, 77 without html5lib)
"""
import sys

try:
    import html5lib
except ImportError:
    sys.exit(77)


def texts(node, out):
    tag = node.tag.split('}')[-1] if isinstance(node.tag, str) else ''
    if tag in ('td', 'th', 'h5', 'title'):
        out.append(''.join(node.itertext()).strip())
    for child in node:
        texts(child, out)


def main():
    path = sys.argv[1]
    with open(path, 'rb') as f:
        data = f.read()
    try:
        data.decode('utf-8')
    except UnicodeDecodeError as e:
        print('not UTF-8:', e)
        return 1
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        doc = parser.parse(data, transport_encoding='utf-8')
    except Exception as e:  # html5lib raises ParseError on the first error in strict mode
        print('parse error:', e)
        return 1
    found = []
    texts(doc, found)
    missing = [t for t in sys.argv[2:] if t.strip() not in found]
    for t in missing:
        print('missing cell text:', repr(t))
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
