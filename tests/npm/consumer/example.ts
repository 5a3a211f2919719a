// A user's code, type-checked against the package's declarations.
import { createPlanet, type Planet, type PlanetAnswers, type Projection } from "brenmoor";

const answers: PlanetAnswers = { seed: 42, height: 128, projection: "spherical" };
const planet: Planet = await createPlanet(answers);
const shown: Projection = planet.projection;
const gif: Uint8Array = planet.gif({ projection: "gnomic-np", rotation: 30 });
const png: Uint8Array = planet.png();
const globe: Uint8Array = planet.animation({ frames: 12, delay: 5 });
const pgm: Uint8Array = planet.heightmap({ format: "pgm" });
const raw: Uint8Array = planet.heightmap({ format: "r16", scale: "steps" });
const shaded: Uint8Array = planet.png({ shade: true, relief: 2.5, palette: "GIMP Palette\n" });
const texture: Uint8Array = planet.texture({ shade: true });
const normals: Uint8Array = planet.normalMap({ relief: 4 });
const mesh: Uint8Array = planet.mesh({ detail: 64, relief: 3, shade: true });
const heights: Int32Array = planet.heights;
const colours: Uint8Array = planet.colours;
const range: number[] = [planet.minHeight, planet.seaLevel, planet.maxHeight, planet.mapWidth];
// @ts-expect-error: not a projection
planet.gif({ projection: "polar" });
// @ts-expect-error: an animation needs its frames
planet.animation({ delay: 5 });
// @ts-expect-error: not a heightmap's format
planet.heightmap({ format: "jpg" });
// @ts-expect-error: a GIF is never shaded
planet.gif({ shade: true });
// @ts-expect-error: the scale is full or steps
planet.heightmap({ scale: "log" });
// @ts-expect-error: the answers are numbers
await createPlanet({ seed: "42" });
// @ts-expect-error: the heights are the planet's
planet.heights = new Int32Array(1);
planet.dispose();
console.log(shown, gif, png, globe, pgm, raw, shaded, texture, normals, mesh, heights, colours, range);
