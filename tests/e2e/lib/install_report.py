"""The install report as Copy puts it on the clipboard, for the scenarios' checks.

rows(path) gives its rows as a dict of the File cell to (Result, In the game folder, Note),
after checking the header line; expect(rows, file, result, where, note) checks one row, the
note by a piece of it."""


def rows(path):
    lines = [line.split("\t") for line in open(path, "rb").read().decode("utf-8").split("\r\n") if line]
    assert lines[0] == ["File", "Result", "In the game folder", "Note"], lines[0]
    return {r[0]: (r[1], r[2], r[3]) for r in lines[1:]}


def expect(got, file, result, where, note=""):
    assert file in got, f"no row for {file}: {sorted(got)}"
    r = got[file]
    assert r[0] == result, f"{file}: {r[0]}"
    assert r[1] == where, f"{file}: {r[1]}"
    assert note in r[2], f"{file}: {r[2]}"
