// The npm package brenmoor: planets from their answers, and the bytes of
// every file the command line writes for them.

/** The nine projections, by the names the command line's --projection takes. */
export type Projection = @PROJECTION_NAMES@;

/**
 * The answers of a planet, by the command line's options; each missing one
 * takes the command line's default.
 */
export interface PlanetAnswers {
  /** @SEED_LOW@ to @SEED_HIGH@; default: drawn at random, as the command line draws it. */
  seed?: number;
  /** The map height, @HEIGHT_LOW@ to @HEIGHT_HIGH@ (default @HEIGHT_DEFAULT@): the rows of a square, Mercator or stereographic map, the diameter of a round view. */
  height?: number;
  /** Great-circle cuts, @ITERATIONS_LOW@ to @ITERATIONS_HIGH@ (default @ITERATIONS_DEFAULT@). */
  iterations?: number;
  /** Percentage of the surface under water, @WATER_LOW@ to @WATER_HIGH@ (default @WATER_DEFAULT@). */
  water?: number;
  /** Percentage of each polar cap, @ICE_LOW@ to @ICE_HIGH@ (default @ICE_DEFAULT@). */
  ice?: number;
  /** 0 graded with ice caps, 1 sea and land (default @COLOUR_MODE_DEFAULT@). */
  colourMode?: number;
  /** The shape of the map (default "@PROJECTION_DEFAULT@"); the planet draws in every projection of its shape. */
  projection?: Projection;
}

/** The colours of a picture, an animation or a texture. */
export interface Colours {
  /** The text of a GIMP palette file (.gpl), whose colours take the place of the first ones of the built-in palette. */
  palette?: string;
}

/** The shading of a PNG picture or a texture, as --shade and --relief give it. */
export interface Shading extends Colours {
  /** Lit by the hillshade of its cells (default false). */
  shade?: boolean;
  /** The heights' exaggeration, above @RELIEF_LOW@, at most @RELIEF_HIGH@ (default @RELIEF_DEFAULT@). */
  relief?: number;
}

/** A picture of the planet. */
export interface View extends Colours {
  /** Default: the planet's own; another projection must draw a map of the same shape. */
  projection?: Projection;
  /** Degrees the planet is turned, @ROTATION_LOW@ to @ROTATION_HIGH@ (default @ROTATION_DEFAULT@). */
  rotation?: number;
}

/** A PNG picture, which may be shaded. */
export interface PngView extends View, Shading {}

/** A rotating globe. */
export interface Animation extends View {
  /** Pictures of the globe, @FRAMES_LOW@ to @FRAMES_HIGH@. */
  frames: number;
  /** Hundredths of a second each picture is shown, @DELAY_LOW@ to @DELAY_HIGH@ (default @DELAY_DEFAULT@). */
  delay?: number;
}

export interface Heightmap {
  /** 16-bit samples as a PNG, a PGM or raw (r16, least significant byte first), or the heights as a GeoTIFF (tif, for every map but Mercator's); default "png". */
  format?: @HEIGHTMAP_FORMAT_NAMES@;
  /** The samples from the lowest cell, 0, to the highest, 65535 (full), or 1 a step above minHeight (steps); default "@HEIGHTMAP_SCALE_DEFAULT@". */
  scale?: @HEIGHTMAP_SCALE_NAMES@;
}

export interface NormalMap {
  /** The heights' exaggeration, above @RELIEF_LOW@, at most @RELIEF_HIGH@ (default @RELIEF_DEFAULT@). */
  relief?: number;
}

export interface Mesh extends Shading {
  /** Quads along each edge of the cube the sphere is made from, @MESH_DETAIL_LOW@ to @MESH_DETAIL_HIGH@ (default @MESH_DETAIL_DEFAULT@); relief raises the land too. */
  detail?: number;
}

/** A planet's map and its files. Each file is a new Uint8Array. */
export interface Planet {
  readonly seed: number;
  readonly height: number;
  readonly iterations: number;
  readonly water: number;
  readonly ice: number;
  readonly colourMode: number;
  readonly projection: Projection;
  /** Columns of the map: one turn of longitude. */
  readonly mapWidth: number;
  /** Rows of the map, from the North Pole to the South Pole. */
  readonly mapHeight: number;
  /** The lowest height of any cell. */
  readonly minHeight: number;
  /** The lowest height that is land. */
  readonly seaLevel: number;
  /** The highest height of any cell. */
  readonly maxHeight: number;
  /** The summed height of every cell, row by row from the North Pole (the planet's own copy). */
  readonly heights: Int32Array;
  /** The palette index of every cell, in the order of heights (the planet's own copy). */
  readonly colours: Uint8Array;
  /** The picture as the command line's GIF (-o NAME.gif). */
  gif(view?: View): Uint8Array;
  /** The picture as the command line's PNG (-o NAME.png). */
  png(view?: PngView): Uint8Array;
  /** The command line's rotating globe (--frames). */
  animation(animation: Animation): Uint8Array;
  /** The command line's heightmap (--heightmap). */
  heightmap(heightmap?: Heightmap): Uint8Array;
  /** The command line's texture (--texture): the colour of every map cell as a PNG, in the order of heights. */
  texture(shading?: Shading): Uint8Array;
  /** The command line's normal map (--normal-map): red east, green north, blue up, as a PNG. */
  normalMap(normalMap?: NormalMap): Uint8Array;
  /** The command line's mesh (--mesh): the planet as a binary glTF sphere, the land raised by relief, the texture on it; not of a Mercator map. */
  mesh(mesh?: Mesh): Uint8Array;
  /** Frees the planet's memory in the module; the planet can do nothing after. */
  dispose(): void;
}

/**
 * Builds the planet of answers. Rejects with an Error carrying the command
 * line's message for an answer out of its range or an unknown projection
 * (a TypeError for an answer of the wrong type), and "out of memory" for a
 * map too large.
 */
export function createPlanet(answers?: PlanetAnswers): Promise<Planet>;
