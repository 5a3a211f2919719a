// The page's globe view beside its picture: the switch between the two, the
// relief switch and its exaggeration, the view kept in the page's address,
// and, where WebGL is missing or the map has no globe, the words that say so
// while the picture stays. make web bundles it with globe.js and three.js as
// BrenmoorGlobe.
import { Globe, webglAvailable } from './globe.js';

export { Globe, webglAvailable };

const $ = (id) => document.getElementById(id);
const StartView = { longitude: 0, latitude: 20, distance: 4 };
const NoWebgl = 'This browser cannot draw the globe: it has no WebGL. The picture shows the planet.';

// The globe's part of the address: view=globe, globe=LONGITUDE,LATITUDE,
// DISTANCE (degrees, degrees, radii) and globe-relief=1 for the relief
// switch (relief= is the page's answer, the exaggeration).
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
    this.reason = '';  // why the globe cannot show this planet; empty when it can
    this.available = webglAvailable();
    $('show-picture').addEventListener('change', () => this.show(false));
    $('show-globe').addEventListener('change', () => this.show(true));
    $('relief').addEventListener('change', () => this.reliefChanged());
    if (!this.available) {
      $('show-globe').disabled = true;
      $('relief').disabled = true;
      $('exaggeration').disabled = true;
    }
    this.showMessage();
  }

  shown() { return $('show-globe').checked && this.available; }

  showMessage() {
    const words = this.available ? (this.shown() ? this.reason : '') : NoWebgl;
    $('globe-message').textContent = words;
    $('globe-message').hidden = words === '';
    $('globe').hidden = this.reason !== '';
  }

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
    this.showMessage();
    if (!quiet) this.onChange();
  }

  reliefChanged({ quiet = false } = {}) {
    this.globe?.setRelief($('relief').checked, this.exaggeration());
    if (!quiet) this.onChange();
  }

  // Why the globe cannot show the planet of the answers now asked for, or
  // '' when it can.
  explain(reason) {
    this.reason = reason;
    this.showMessage();
  }

  // A new planet: its map's colours and rises (Globe.setPlanet).
  showPlanet(maps) {
    this.maps = maps;
    this.globe?.setPlanet(maps);
  }

  // The address's part: the words of the view, the relief switch and the
  // globe's orientation once the globe has been shown.
  addressPart() {
    const words = [];
    if (this.shown()) words.push('view=globe');
    if ($('relief').checked) words.push('globe-relief=1');
    if (this.globe) {
      const { longitude, latitude, distance } = this.view;
      words.push(`globe=${longitude.toFixed(1)},${latitude.toFixed(1)},${distance.toFixed(2)}`);
    }
    return words;
  }

  readAddress(given) {
    $('relief').checked = given.get('globe-relief') === '1';
    this.view = viewOf(given.get('globe'));
    this.globe?.setView(this.view);
    this.show(given.get('view') === 'globe', { quiet: true });
    this.reliefChanged({ quiet: true });
  }
}
