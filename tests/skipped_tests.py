#!/usr/bin/env python3
"""Lists what a ctest run skipped, each with its reason, from the JUnit file
that ctest wrote (--output-junit): tests that ctest did not run or that
reported themselves skipped (SKIP_RETURN_CODE), and the cases skipped inside a
test program that ran: QtTest's "SKIP   :" lines, GoogleTest's "Skipped"
blocks and the "SKIP:" lines of tests/missing.sh. Prints one line per skip,
"RUN: TEST: REASON", and nothing when nothing was skipped.

    skipped_tests.py JUNIT_FILE RUN_NAME
"""
import re
import sys
import xml.etree.ElementTree as ET


def read_junit(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    try:
        return ET.fromstring(text)
    except ET.ParseError:
        # A test's output may hold control characters that XML does not allow.
        cleaned = re.sub(r"&#(x0*[0-8bcef]|x0*1[0-9a-f]|0*([0-8]|1[1-2]|1[4-9]|2[0-9]|3[01]));", "",
                         re.sub(r"[\x00-\x08\x0b\x0c\x0e-\x1f]", "", text), flags=re.I)
        return ET.fromstring(cleaned)


def skips_in_output(output):
    """(case, reason) for each case a test program reports skipped."""
    found = []
    gtest_reason = None
    for line in output.replace("\r", "").splitlines():
        if line.startswith("SKIP   : "):  # QtTest: "SKIP   : Class::case(row) reason"
            rest = line[len("SKIP   : "):]
            match = re.match(r"(\S+\(.*?\)) (.*)", rest)
            found.append((match.group(1), match.group(2)) if match else (rest, ""))
        elif line.startswith("SKIP: "):  # tests/missing.sh
            found.append(("", line[len("SKIP: "):]))
        elif re.search(r": Skipped$", line) or line == "Skipped":  # GoogleTest's message follows
            gtest_reason = []
        elif line.startswith("[  SKIPPED ] ") and gtest_reason is not None:
            case = line[len("[  SKIPPED ] "):].split(" (")[0]
            found.append((case, " ".join(l.strip() for l in gtest_reason if l.strip())))
            gtest_reason = None
        elif gtest_reason is not None:
            gtest_reason.append(line)
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    junit, run = sys.argv[1], sys.argv[2]
    try:
        suite = read_junit(junit)
    except (OSError, ET.ParseError) as error:
        print(f"{run}: (no list: ctest's JUnit file {junit} could not be read: {error})")
        return
    for case in suite.iter("testcase"):
        name = case.get("name")
        output = case.findtext("system-out") or ""
        skipped = case.find("skipped")
        in_output = skips_in_output(output)
        # A case of the ctest test's own name (a discovered GoogleTest case) goes unnamed.
        said = list(dict.fromkeys(f"{c}: {r}" if c and c != name else r for c, r in in_output))
        if case.get("status") in ("notrun", "disabled") or skipped is not None:
            why = skipped.get("message") if skipped is not None else case.get("status")
            # The test's own words, else its last line of output.
            last = output.strip().splitlines()[-1:]
            detail = "; ".join(said) if said else (last[0] if last else "no output")
            print(f"{run}: {name}: not run or skipped ({why}): {detail}")
        else:
            for reason in said:
                print(f"{run}: {name}: skipped inside: {reason}")


if __name__ == "__main__":
    main()
