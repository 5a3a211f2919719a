# The type stubs say what the compiled module has: the same names, the same
# parameters with the same defaults (the answers table's), the same help.
import ast
import inspect
import pathlib

import brenmoor
import pytest
from brenmoor import _brenmoor

STUB = ast.parse((pathlib.Path(_brenmoor.__file__).parent / "_brenmoor.pyi").read_text())
STUB_PLANET = next(node for node in STUB.body if isinstance(node, ast.ClassDef))


def defined(body):
    """The functions, properties and names a stub's body defines, by name."""
    names = {}
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names[node.name] = node
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = node
    return names


def parameters(arguments):
    """(name, default) of each parameter but self; ... for none."""
    names = [a.arg for a in arguments.args if a.arg != "self"]
    defaults = [ast.literal_eval(d) for d in arguments.defaults]
    defaults = [...] * (len(names) - len(defaults)) + defaults
    return list(zip(names, defaults))


def runtime_parameters(function):
    """The parameters of pybind11's signature, the first line of the help."""
    signature = function.__doc__.splitlines()[0]
    return parameters(ast.parse(f"def {signature}: pass").body[0].args)


def runtime_help(function):
    """The help of a function after its signature line."""
    return function.__doc__.split("\n\n", 1)[1].strip()


def test_the_stub_has_the_modules_names():
    public = {name for name in dir(_brenmoor) if not name.startswith("_")}
    assert set(defined(STUB.body)) - {"__version__"} == public
    assert set(brenmoor.__all__) <= public
    members = {name for name in dir(brenmoor.Planet) if not name.startswith("_")}
    assert set(defined(STUB_PLANET.body)) - {"__init__"} == members


# Every function of the stub, the methods but the properties.
FUNCTIONS = [(None, name) for name, node in defined(STUB.body).items()
             if isinstance(node, ast.FunctionDef)] + [
    ("Planet", name) for name, node in defined(STUB_PLANET.body).items()
    if isinstance(node, ast.FunctionDef) and not node.decorator_list]


@pytest.mark.parametrize("owner, name", FUNCTIONS)
def test_each_function_takes_the_modules_parameters_and_help(owner, name):
    stub = defined(STUB_PLANET.body if owner else STUB.body)[name]
    function = getattr(brenmoor.Planet if owner else _brenmoor, name)
    assert parameters(stub.args) == runtime_parameters(function)
    assert inspect.cleandoc(ast.get_docstring(stub)) == runtime_help(function)


def test_each_property_and_the_class_have_the_modules_help():
    assert ast.get_docstring(STUB_PLANET) == inspect.cleandoc(brenmoor.Planet.__doc__)
    for name, node in defined(STUB_PLANET.body).items():
        if isinstance(node, ast.FunctionDef) and node.decorator_list:
            assert ast.get_docstring(node) == getattr(brenmoor.Planet, name).__doc__, name
