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

/** A picture of the planet. */
export interface View {
  /** Default: the planet's own; another projection must draw a map of the same shape. */
  projection?: Projection;
  /** Degrees the planet is turned, @ROTATION_LOW@ to @ROTATION_HIGH@ (default @ROTATION_DEFAULT@). */
  rotation?: number;
}

/** A rotating globe. */
export interface Animation extends View {
  /** Pictures of the globe, @FRAMES_LOW@ to @FRAMES_HIGH@. */
  frames: number;
  /** Hundredths of a second each picture is shown, @DELAY_LOW@ to @DELAY_HIGH@ (default @DELAY_DEFAULT@). */
  delay?: number;
}

export interface Heightmap {
  /** A 16-bit PNG or PGM (default "png"). */
  format?: "png" | "pgm";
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
  png(view?: View): Uint8Array;
  /** The command line's rotating globe (--frames). */
  animation(animation: Animation): Uint8Array;
  /** The command line's heightmap (--heightmap): each height less minHeight. */
  heightmap(heightmap?: Heightmap): Uint8Array;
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
