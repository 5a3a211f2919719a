// The page's globe view beside its picture: the switch between the two, the
// relief switch and its exaggeration, the view kept in the page's address,
// and, where WebGL is missing, the words that say so while the picture
// stays. make web bundles it with globe.js and three.js as BrenmoorGlobe.
import { Globe, webglAvailable } from './globe.js';

export { Globe, webglAvailable };

const $ = (id) => document.getElementById(id);
const StartView = { longitude: 0, latitude: 20, distance: 4 };

// The globe's part of the address: view=globe, globe=LONGITUDE,LATITUDE,
// DISTANCE (degrees, degrees, radii), relief=1.
function viewOf(text) {
  const numbers = (text ?? '').split(',').map(Number);
  if (numbers.length !== 3 || !numbers.every(Number.isFinite)) return StartView;
  const [longitude, latitude, distance] = numbers;
  return { longitude, latitude, distance };
}

export class GlobeView {
  // onChange(): the globe's part of the address changed. exaggeration():
  // the page's height exaggeration of the relief.
  constructor({ onChange, exaggeration }) {
    this.onChange = onChange;
    this.exaggeration = exaggeration;
    this.globe = null;
    this.maps = null;  // the newest planet, kept until the globe is first shown
    this.view = StartView;
    this.available = webglAvailable();
    $('show-picture').addEventListener('change', () => this.show(false));
    $('show-globe').addEventListener('change', () => this.show(true));
    $('relief').addEventListener('change', () => this.reliefChanged());
    if (!this.available) {
      $('globe-message').hidden = false;
      $('show-globe').disabled = true;
      $('relief').disabled = true;
    }
  }

  shown() { return $('show-globe').checked && this.available; }

  // Shows the globe (true) or the picture; the globe is made the first time.
  show(globe, { quiet = false } = {}) {
    const on = globe && this.available;
    $('show-globe').checked = on;
    $('show-picture').checked = !on;
    $('view-globe').hidden = !on;
    $('view-picture').hidden = on;
    if (on && !this.globe) {
      this.globe = new Globe($('globe'), {
        onViewChange: (view) => {
          this.view = view;
          this.onChange();
        },
      });
      this.globe.setView(this.view);
      if (this.maps) this.globe.setPlanet(this.maps);
      this.reliefChanged({ quiet: true });
    }
    if (!quiet) this.onChange();
  }

  reliefChanged({ quiet = false } = {}) {
    this.globe?.setRelief($('relief').checked, this.exaggeration());
    if (!quiet) this.onChange();
  }

  // A new planet: its map's colours and rises (Globe.setPlanet).
  showPlanet(maps) {
    this.maps = maps;
    this.globe?.setPlanet(maps);
  }

  // The address's part: the words of the view, relief and the globe's
  // orientation once the globe has been shown.
  addressPart() {
    const words = [];
    if (this.shown()) words.push('view=globe');
    if ($('relief').checked) words.push('relief=1');
    if (this.globe) {
      const { longitude, latitude, distance } = this.view;
      words.push(`globe=${longitude.toFixed(1)},${latitude.toFixed(1)},${distance.toFixed(2)}`);
    }
    return words;
  }

  readAddress(given) {
    $('relief').checked = given.get('relief') === '1';
    this.view = viewOf(given.get('globe'));
    this.globe?.setView(this.view);
    this.show(given.get('view') === 'globe', { quiet: true });
    this.reliefChanged({ quiet: true });
  }
}
