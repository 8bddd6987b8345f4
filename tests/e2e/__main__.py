"""Runs end-to-end cases; or lists them, for people and for CMake.

  python3 -m tests.e2e --build DIR [--version X.Y.Z] NAME...   run the cases (ctest names)
  python3 -m tests.e2e --list                                   the cases' names
  python3 -m tests.e2e --cmake FILE                             ctest's add_test lines
  python3 -m tests.e2e --build DIR --measure                    start-up and CPU figures
                                                                (docs/robustness.md)
--display NAME runs the cases' sessions on another display of tests.e2e.session.DISPLAYS.
"""
import argparse
import importlib
import os
import sys

from . import SUBJECTS, session
from .registry import CASES
from .session import Failure

for subject in SUBJECTS:
    importlib.import_module(f"{__package__}.{subject}")


def cmake_lines():
    """add_test lines for CMake to include; they use CMake's own variables for the paths."""
    command = ("${Python3_EXECUTABLE} -m tests.e2e --build ${CMAKE_BINARY_DIR} "
               "--version ${PROJECT_VERSION}")
    for case in CASES.values():
        yield (f"add_test(NAME {case.name} COMMAND {command} {case.name} "
               "WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})")
        properties = ["RUN_SERIAL TRUE", f"TIMEOUT {case.timeout}"]
        if case.labels:
            properties.append("LABELS " + ";".join(case.labels))
        if case.environment:
            properties.append("ENVIRONMENT \"" + ";".join(f"{k}={v}" for k, v in case.environment.items()) + "\"")
        if case.fixture_setup:
            properties.append(f"FIXTURES_SETUP {case.fixture_setup}")
        if case.fixture_required:
            properties.append(f"FIXTURES_REQUIRED {case.fixture_required}")
        yield f"set_tests_properties({case.name} PROPERTIES {' '.join(properties)})"


def run_case(name, build, version):
    """Runs one case; prints the verdict and gives the exit code."""
    case = CASES.get(name) or CASES.get("e2e." + name)
    if case is None:
        print(f"no case {name}; the cases are: {' '.join(CASES)}")
        return 2
    try:
        case.run(build, version)
    except Failure as failure:
        print(f"FAILED {case.name}: {failure}")
        return 1
    print(f"passed {case.name}")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build")
    parser.add_argument("--version", default="")
    parser.add_argument("--display", help="the cases' display, a name of session.DISPLAYS")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--cmake", metavar="FILE")
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    if args.list:
        print("\n".join(CASES))
        return 0
    if args.cmake:
        text = "# Written by python3 -m tests.e2e --cmake; do not edit.\n" + "\n".join(cmake_lines()) + "\n"
        old = open(args.cmake).read() if os.path.exists(args.cmake) else None
        if text != old:
            with open(args.cmake, "w") as f:
                f.write(text)
        return 0
    if not args.build:
        parser.error("--build is needed to run cases")
    build = os.path.abspath(args.build)
    if args.display:
        session.case_display = args.display
    if args.measure:
        from .robustness import measure
        return run_measure(measure, build)
    if not args.names:
        parser.error("name the cases to run (--list shows them)")
    codes = [run_case(name, build, args.version) for name in args.names]
    return max(codes)


def run_measure(measure, build):
    try:
        measure(build)
    except Failure as failure:
        print(f"FAILED measure: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
