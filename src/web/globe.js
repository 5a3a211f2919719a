// The globe view: the planet's texture on a sphere, drawn with WebGL by
// three.js. A drag (mouse or touch) or the arrow keys turn it, the wheel or
// a pinch brings it nearer, and relief pushes the vertices out by the land's
// heights (the sea stays flat at the sea level) and lights them from a fixed
// direction. One renderer, one scene and one camera: a new planet updates the
// textures in place, and a frame is drawn only when something changed.
// make web bundles this module with three.js into the page, as the global
// BrenmoorGlobe.
import {
  ClampToEdgeWrapping, DataTexture, FloatType, LinearMipmapLinearFilter, Mesh, NearestFilter,
  PerspectiveCamera, RedFormat, RepeatWrapping, RGBAFormat, Scene, ShaderMaterial, SphereGeometry,
  Vector3, WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

// The radius one unit of rise adds, times the exaggeration: the mesh's 0.05.
const RiseScale = 0.05;
// How near and how far the camera may come, in radii from the centre.
const NearestDistance = 1.6;
const FarthestDistance = 8;
const StartDistance = 4;
// The latitude of the view stops short of the poles, where the turn about
// them would have no direction.
const MostLatitude = 85;
const KeyStepDegrees = 10;
// The sphere's segments: one a map cell, up to these.
const MostColumns = 256;
const MostRows = 128;
// Where the light comes from, in the camera's axes: up, left and in front,
// as on a shaded relief map.
const LightFromCamera = new Vector3(-1, 1, 1).normalize();
const ViewSettleMs = 200;

const VertexShader = `
uniform sampler2D heights;  // the land's rise in each cell, 0 to 1; 0 over the sea
uniform float rise;         // the radius a rise of 1 adds; 0 without relief
varying vec2 cell;          // x east from -180 degrees, y south from the North Pole, 0 to 1
varying vec3 outward;       // the vertex's direction
void main() {
  cell = vec2(uv.x, 1.0 - uv.y);
  // The vertices of a pole all take one cell, so that they stay together.
  vec2 at = cell.y <= 0.0 || cell.y >= 1.0 ? vec2(0.5, cell.y) : cell;
  outward = position;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position * (1.0 + rise * texture2D(heights, at).r), 1.0);
}`;

// Without relief the colour is the texture's own. With it, the normal comes
// from the rise of the cells east and west, north and south of the one
// drawn, as a radius gained per radius of distance along the surface.
const FragmentShader = `
uniform sampler2D colours;
uniform sampler2D heights;
uniform vec2 cells;   // the map's columns and rows
uniform float rise;
uniform vec3 light;   // towards the light, unit length
varying vec2 cell;
varying vec3 outward;
float riseAt(vec2 at) { return texture2D(heights, at).r; }
void main() {
  vec3 colour = texture2D(colours, cell).rgb;
  if (rise > 0.0) {
    vec3 up = normalize(outward);
    float across = max(length(up.xz), 0.05);  // cos latitude, kept from 0 at the poles
    vec3 east = vec3(up.z, 0.0, -up.x) / across;
    vec3 north = cross(up, east);
    vec2 step = 1.0 / cells;
    float eastward = riseAt(cell + vec2(step.x, 0.0)) - riseAt(cell - vec2(step.x, 0.0));
    float northward = riseAt(cell - vec2(0.0, step.y)) - riseAt(cell + vec2(0.0, step.y));
    float slopeEast = rise * eastward / (2.0 * 6.283185307 * across * step.x);
    float slopeNorth = rise * northward / (2.0 * 3.141592654 * step.y);
    vec3 normal = normalize(up - slopeEast * east - slopeNorth * north);
    colour *= 0.3 + 0.7 * max(dot(normal, light), 0.0);
  }
  gl_FragColor = vec4(colour, 1.0);
}`;

// Whether this browser can draw the globe: three.js needs WebGL 2.
export function webglAvailable() {
  try {
    return document.createElement('canvas').getContext('webgl2') !== null;
  } catch {
    return false;
  }
}

function mapTexture(data, width, height, format, type, minFilter) {
  const texture = new DataTexture(data, width, height, format, type);
  texture.magFilter = NearestFilter;  // a cell's colour up to its edges
  texture.minFilter = minFilter;
  texture.generateMipmaps = minFilter !== NearestFilter;
  texture.wrapS = RepeatWrapping;  // the columns go round the planet
  texture.wrapT = ClampToEdgeWrapping;
  texture.needsUpdate = true;
  return texture;
}

// Puts new data into a texture, the same object: of another size, its old
// storage on the GPU goes first.
function replaceData(texture, data, width, height) {
  if (texture.image.width !== width || texture.image.height !== height) texture.dispose();
  texture.image = { data, width, height };
  texture.needsUpdate = true;
}

const clamp = (v, low, high) => Math.min(high, Math.max(low, v));
const radians = (degrees) => (degrees * Math.PI) / 180;
const degrees = (angle) => (angle * 180) / Math.PI;

export class Globe {
  // canvas: where it draws; onViewChange(view): called once a turn or a zoom
  // has settled, with the view as view() gives it.
  constructor(canvas, { onViewChange = () => {} } = {}) {
    this.canvas = canvas;
    this.onViewChange = onViewChange;
    this.frames = 0;  // frames drawn, for the page's tests
    this.frame = 0;
    this.settle = 0;
    this.renderer = new WebGLRenderer({ canvas, antialias: true });
    // Sharper than two device pixels a CSS pixel costs more than it shows.
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio, 2));
    this.scene = new Scene();
    this.camera = new PerspectiveCamera(35, 1, 0.05, 50);
    this.uniforms = {
      colours: { value: mapTexture(new Uint8Array(4), 1, 1, RGBAFormat, undefined, LinearMipmapLinearFilter) },
      heights: { value: mapTexture(new Float32Array(1), 1, 1, RedFormat, FloatType, NearestFilter) },
      cells: { value: [1, 1] },
      rise: { value: 0 },
      light: { value: new Vector3() },
    };
    this.relief = false;
    this.exaggeration = 1;
    this.mesh = new Mesh(new SphereGeometry(1, 2, 2),
                         new ShaderMaterial({ uniforms: this.uniforms, vertexShader: VertexShader, fragmentShader: FragmentShader }));
    this.scene.add(this.mesh);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.enablePan = false;
    this.controls.minDistance = NearestDistance;
    this.controls.maxDistance = FarthestDistance;
    this.controls.minPolarAngle = radians(90 - MostLatitude);
    this.controls.maxPolarAngle = radians(90 + MostLatitude);
    this.controls.rotateSpeed = 0.5;
    this.controls.addEventListener('change', () => this.changed());
    canvas.tabIndex = 0;
    canvas.addEventListener('keydown', (event) => this.onKey(event));
    new ResizeObserver(() => this.resize()).observe(canvas);
    this.setView({ longitude: 0, latitude: 20, distance: StartDistance });
  }

  // The map: width x height cells, row 0 at the North Pole; colours, four
  // bytes a cell (red, green, blue, any); rises, one a cell, 0 to 1 over
  // land: (h - sea level) / (highest - lowest), 0 over the sea.
  setPlanet({ width, height, colours, rises }) {
    replaceData(this.uniforms.colours.value, colours, width, height);
    replaceData(this.uniforms.heights.value, rises, width, height);
    this.uniforms.cells.value = [width, height];
    const columns = Math.min(width, MostColumns);
    const rows = Math.max(2, Math.min(height, MostRows));
    const { parameters } = this.mesh.geometry;
    if (parameters.widthSegments !== columns || parameters.heightSegments !== rows) {
      this.mesh.geometry.dispose();
      // Longitude 0 faces +Z and 90 degrees east +X, as in the mesh file.
      this.mesh.geometry = new SphereGeometry(1, Math.max(3, columns), rows, -Math.PI / 2);
    }
    this.requestFrame();
  }

  // Relief on or off, and its exaggeration (the --relief of the mesh).
  setRelief(on, exaggeration = this.exaggeration) {
    this.relief = on;
    this.exaggeration = exaggeration;
    this.uniforms.rise.value = on ? exaggeration * RiseScale : 0;
    this.requestFrame();
  }

  // Where the camera looks from: the longitude and latitude at the centre of
  // the view, in degrees, and its distance from the centre, in radii.
  view() {
    const position = this.camera.position;
    const distance = position.length();
    return {
      longitude: degrees(Math.atan2(position.x, position.z)),
      latitude: degrees(Math.asin(clamp(position.y / distance, -1, 1))),
      distance,
    };
  }

  setView({ longitude, latitude, distance }) {
    const polar = radians(90 - clamp(latitude, -MostLatitude, MostLatitude));
    this.camera.position.setFromSphericalCoords(clamp(distance, NearestDistance, FarthestDistance),
                                                polar, radians(longitude));
    this.camera.lookAt(0, 0, 0);
    this.controls.update();
    this.requestFrame();
  }

  onKey(event) {
    const turns = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
    const turn = turns[event.key];
    if (!turn) return;
    event.preventDefault();
    const view = this.view();
    // Left brings the land to the west into view.
    this.setView({ ...view, longitude: view.longitude + turn[0] * KeyStepDegrees,
                   latitude: view.latitude + turn[1] * KeyStepDegrees });
    this.viewMoved();
  }

  changed() {
    this.requestFrame();
    this.viewMoved();
  }

  // Tells the page once the view has stood still for a moment.
  viewMoved() {
    clearTimeout(this.settle);
    this.settle = setTimeout(() => this.onViewChange(this.view()), ViewSettleMs);
  }

  resize() {
    const { clientWidth, clientHeight } = this.canvas;
    if (clientWidth === 0 || clientHeight === 0) return;
    this.renderer.setSize(clientWidth, clientHeight, false);
    this.camera.aspect = clientWidth / clientHeight;
    this.camera.updateProjectionMatrix();
    this.requestFrame();
  }

  requestFrame() {
    if (this.frame === 0) this.frame = requestAnimationFrame(() => this.draw());
  }

  draw() {
    this.frame = 0;
    this.uniforms.light.value.copy(LightFromCamera).applyQuaternion(this.camera.quaternion);
    this.renderer.render(this.scene, this.camera);
    this.frames += 1;
    this.canvas.dataset.frames = String(this.frames);
  }
}
