#!/usr/bin/python3
"""Checks that the Debian package's files agree with the rest of the tree:

- the changelog's newest version is the CMake project version, and the
  manual pages carry it too;
- the AppStream releases are the changelog's entries (version and date);
- the AppStream screenshots are pictures of docs/screenshots/ that the README
  shows;
- Build-Depends name exactly scripts/bootstrap's build list;
- every Files pattern of debian/copyright matches a file of the tree.

    check_metadata.py SOURCE_DIR PROJECT_VERSION
"""

import email.utils
import fnmatch
import functools
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def read(path):
    with open(os.path.join(top, path), encoding="utf-8") as f:
        return f.read()


@functools.cache
def tracked():
    """The files of the tree, as paths from its top: those git knows (committed
    or added), or, outside a git checkout, all but the build folders'."""
    out = subprocess.run(["git", "-C", top, "ls-files", "--cached", "--others",
                          "--exclude-standard"], capture_output=True, text=True)
    if out.returncode == 0:
        return [f for f in out.stdout.split("\n") if f and os.path.exists(os.path.join(top, f))]
    files = []
    for folder, subfolders, names in os.walk(top):
        if folder == top:
            subfolders[:] = [d for d in subfolders if not d.startswith(("build", ".git", "obj-"))]
        files += [os.path.relpath(os.path.join(folder, n), top) for n in names]
    return files


def changelog_entries():
    """(version, date as YYYY-MM-DD) of every changelog entry, newest first."""
    text = read("debian/changelog")
    versions = re.findall(r"^\S+ \(([^)]+)\)", text, re.M)
    dates = [email.utils.parsedate_to_datetime(d).strftime("%Y-%m-%d")
             for d in re.findall(r"^ -- .*?>  (.+)$", text, re.M)]
    if not versions or len(versions) != len(dates):
        fail("debian/changelog: cannot read its entries")
    return list(zip(versions, dates))


def check_versions(project_version):
    entries = changelog_entries()
    if entries[0][0] != project_version:
        fail(f"debian/changelog's version {entries[0][0]} is not the CMake project "
             f"version {project_version}")
    pages = [os.path.join(top, f) for f in tracked() if re.search(r"\.[1-8]$", f)]
    names = {os.path.basename(p)[:-2] for p in pages}
    for program in ("glimview", "tunectl", "winmod", "pbrush", "glimmora"):
        if program not in names:
            fail(f"no manual page {program}.1 in the tree")
    for page in pages:
        th = next((line for line in open(page, encoding="utf-8") if line.startswith(".TH ")), "")
        # .TH NAME SECTION DATE SOURCE MANUAL: the source names the version.
        fields = re.findall(r'"[^"]*"|\S+', th)
        source = fields[4].strip('"') if len(fields) > 4 else ""
        if source != "Glimmora " + project_version:
            fail(f"{os.path.relpath(page, top)}: .TH source is \"{source}\", "
                 f"not \"Glimmora {project_version}\"")
    return entries


def check_metainfo(entries):
    files = [os.path.join(top, f) for f in tracked() if f.endswith(".metainfo.xml")]
    if len(files) != 1:
        fail(f"expected one metainfo file in the tree, found {files}")
        return
    root = ElementTree.parse(files[0]).getroot()
    releases = [(r.get("version"), r.get("date")) for r in root.iter("release")]
    if releases != entries:
        fail(f"metainfo releases {releases} are not the changelog's entries {entries}")
    readme = read("README.md")
    for image in root.iter("image"):
        name = image.text.strip().rsplit("/", 1)[-1]
        picture = "docs/screenshots/" + name
        if not os.path.isfile(os.path.join(top, picture)):
            fail(f"screenshot {image.text.strip()}: there is no {picture}")
        elif "(" + picture + ")" not in readme:
            fail(f"screenshot {picture} is not shown in README.md")


def check_build_depends():
    bootstrap = read("scripts/bootstrap")
    match = re.search(r"^build=\(([^)]*)\)", bootstrap, re.M)
    if not match:
        fail("scripts/bootstrap has no build=( ... ) list")
        return
    build = set(re.sub(r"#.*", "", match.group(1)).split()) - {"build-essential"}
    control = read("debian/control")
    field = re.search(r"^Build-Depends:(.*?)^\S", control, re.M | re.S).group(1)
    depends = set()
    for item in field.split(","):
        name = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", item).strip()
        if name and not name.startswith("debhelper-compat"):
            depends.add(name)
    if build != depends:
        fail("Build-Depends and the bootstrap's build list differ: only in Build-Depends "
             f"{sorted(depends - build)}, only in the bootstrap {sorted(build - depends)}")


def check_copyright():
    text = read("debian/copyright")
    if not text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"):
        fail("debian/copyright is not in the machine-readable format")
    for field in re.findall(r"^Files:(.*(?:\n .*)*)", text, re.M):
        for pattern in field.split():
            if not any(fnmatch.fnmatchcase(f, pattern) for f in tracked()):
                fail(f"debian/copyright: Files pattern {pattern} matches no file of the tree")


top = os.path.abspath(sys.argv[1])
check_metainfo(check_versions(sys.argv[2]))
check_build_depends()
check_copyright()
if failures:
    sys.exit(f"{len(failures)} problem(s) in the package's files")
print("the package's files agree with the tree")
