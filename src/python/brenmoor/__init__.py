# The package of the compiled module brenmoor._brenmoor, which does the work.
from brenmoor import _brenmoor
from brenmoor._brenmoor import PROJECTIONS, Planet, __version__, palette

__doc__ = _brenmoor.__doc__
__all__ = ["PROJECTIONS", "Planet", "palette"]
