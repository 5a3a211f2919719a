// The npm package brenmoor: createPlanet() builds a planet in the
// WebAssembly module, and each of its files holds the bytes the command line
// writes for the same answers. (The page's worker is this file with the
// module in place of its import.)
import createModule from './module.js';

let loading;  // the module, made on the first call

// A refusal of the module, { error, type }, as the error to throw.
function thrown({ error, type }) {
  return type === 'TypeError' ? new TypeError(error) : new Error(error);
}

// The file of a call, or the refusal thrown.
function file(result) {
  if (result.error !== undefined) throw thrown(result);
  return result;
}

// Frees the module's planet of a Planet collected without dispose().
const undisposed = new FinalizationRegistry((made) => made.delete());

class Planet {
  #made;
  #answers;
  #heights;
  #colours;

  constructor(made) {
    this.#made = made;
    this.#answers = made.answers();
    undisposed.register(this, made, this);
  }

  get seed() { return this.#answers.seed; }
  get height() { return this.#answers.height; }
  get iterations() { return this.#answers.iterations; }
  get water() { return this.#answers.water; }
  get ice() { return this.#answers.ice; }
  get colourMode() { return this.#answers.colourMode; }
  get projection() { return this.#answers.projection; }

  get mapWidth() { return this.#live().mapWidth(); }
  get mapHeight() { return this.#live().mapHeight(); }
  get minHeight() { return this.#live().minHeight(); }
  get seaLevel() { return this.#live().seaLevel(); }
  get maxHeight() { return this.#live().maxHeight(); }
  get heights() { return (this.#heights ??= this.#live().heights()); }
  get colours() { return (this.#colours ??= this.#live().colours()); }

  gif(options = {}) { return file(this.#live().gif(options)); }
  png(options = {}) { return file(this.#live().png(options)); }
  animation(options = {}) { return file(this.#live().animation(options)); }
  heightmap(options = {}) { return file(this.#live().heightmap(options)); }
  texture(options = {}) { return file(this.#live().texture(options)); }
  normalMap(options = {}) { return file(this.#live().normalMap(options)); }
  mesh(options = {}) { return file(this.#live().mesh(options)); }

  dispose() {
    if (this.#made === undefined) return;
    undisposed.unregister(this);
    this.#made.delete();
    this.#made = undefined;
  }

  #live() {
    if (this.#made === undefined) throw new Error('the planet has been disposed');
    return this.#made;
  }
}

export async function createPlanet(answers = {}) {
  const module = await (loading ??= createModule());
  const made = new module.Planet(answers);
  const problem = made.problem();
  if (problem !== undefined) {
    made.delete();
    throw thrown(problem);
  }
  return new Planet(made);
}
