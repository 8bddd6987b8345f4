"""Every end-to-end case, declared where it is written with @case; ctest's list of tests is
made from this one table (tests/e2e/CMakeLists.txt asks `python3 -m tests.e2e --cmake`)."""
from dataclasses import dataclass, field


@dataclass
class Case:
    name: str  # the ctest name: e2e.<function name>, or <group>.<function name>
    run: object  # run(build, version) raises Failure when a check fails
    timeout: int = 180
    labels: tuple = ()  # "codepage": run again under code page 1252 (mingw-cp1252 preset)
    environment: dict = field(default_factory=dict)  # for ctest to set
    fixture_setup: str = ""  # ctest fixtures: a case that makes what others need...
    fixture_required: str = ""  # ...and the cases that need it


CASES = {}


def case(group="e2e", name=None, version=False, **properties):
    """Declares a case: the function, taking the build folder (and the project's version with
    version=True), runs as the ctest test <group>.<name>."""
    def declare(function):
        test_name = f"{group}.{name or function.__name__}"
        assert test_name not in CASES, f"two cases named {test_name}"
        run = function if version else (lambda build, _version: function(build))
        CASES[test_name] = Case(test_name, run, **properties)
        return function
    return declare
