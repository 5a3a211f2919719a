"""GDAL for the tests: reads a raster, and shades heights with gdaldem.

usage: gdal_tools.py read FILE VALUES
       gdal_tools.py hillshade HEIGHTS WIDTH HEIGHT ZFACTOR GDALDEM SHADES

read prints what GDAL finds, one fact a line: "size W H", "bands N",
"type T", "epsg N" (or "epsg none"), "transform A B C D E F" and
"metadata KEY VALUE" for each item of the dataset, and writes band 1 as
little-endian 32-bit floats to VALUES.

hillshade reads WIDTH x HEIGHT little-endian 32-bit integers, row by row,
from HEIGHTS, puts them in a 32-bit float GeoTIFF whose cells are 1 by 1
with row 0 at the top, runs the gdaldem program on it (Horn's gradient,
azimuth 315, altitude 45, the z-factor given) and writes the shades, one
byte a cell, to SHADES.
"""
import array
import os
import subprocess
import sys
import tempfile

from osgeo import gdal, osr

gdal.UseExceptions()


def read(path, values):
    dataset = gdal.Open(path)
    band = dataset.GetRasterBand(1)
    print("size", dataset.RasterXSize, dataset.RasterYSize)
    print("bands", dataset.RasterCount)
    print("type", gdal.GetDataTypeName(band.DataType))
    reference = osr.SpatialReference(wkt=dataset.GetProjection())
    reference.AutoIdentifyEPSG()
    print("epsg", reference.GetAuthorityCode(None) or "none")
    print("transform", *(repr(v) for v in dataset.GetGeoTransform()))
    for key, value in sorted(dataset.GetMetadata().items()):
        print("metadata", key, value)
    samples = array.array("f", band.ReadRaster(buf_type=gdal.GDT_Float32))
    if sys.byteorder != "little":
        samples.byteswap()
    with open(values, "wb") as out:
        out.write(samples.tobytes())


def hillshade(heights, width, height, z_factor, gdaldem, shades):
    cells = array.array("i")
    with open(heights, "rb") as source:
        cells.frombytes(source.read())
    if sys.byteorder != "little":
        cells.byteswap()
    floats = array.array("f", cells)
    with tempfile.TemporaryDirectory() as work:
        dem = os.path.join(work, "heights.tif")
        dataset = gdal.GetDriverByName("GTiff").Create(dem, width, height, 1, gdal.GDT_Float32)
        dataset.SetGeoTransform((0.0, 1.0, 0.0, 0.0, 0.0, -1.0))
        dataset.GetRasterBand(1).WriteRaster(0, 0, width, height, floats.tobytes())
        dataset = None
        shaded = os.path.join(work, "shaded.tif")
        subprocess.run([gdaldem, "hillshade", "-q", "-alg", "Horn", "-az", "315", "-alt", "45",
                        "-z", z_factor, dem, shaded], check=True)
        result = gdal.Open(shaded)
        with open(shades, "wb") as out:
            out.write(result.GetRasterBand(1).ReadRaster())


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    else:
        hillshade(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6],
                  sys.argv[7])
