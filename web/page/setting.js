// The page's setting (the look and the eleven normalized values) as its address and its
// localStorage entry keep it: "kalmoro=1&look=N&Rate=...&...", one key per parameter of the
// table, values as JavaScript writes a double (which reads back to the same double). A text
// that is not exactly that (a key missing, unknown or twice, a number out of range, a switch
// between its positions, another version) is refused whole.
import { params } from './params.js';

const version = '1';
const lookCount = 3;

export function defaultSetting() {
  return { look: 0, values: params.map((p) => p.defaultNormalized) };
}

export function encodeSetting({ look, values }) {
  const fields = new URLSearchParams({ kalmoro: version, look: String(look) });
  params.forEach((p) => fields.set(p.name, String(values[p.id])));
  return fields.toString();
}

// The setting a text holds, or null when it holds none this page reads.
export function decodeSetting(text) {
  const fields = new URLSearchParams(text);
  const keys = [...fields.keys()];
  if (keys.length !== params.length + 2 || new Set(keys).size !== keys.length || fields.get('kalmoro') !== version)
    return null;
  const number = (s) => (s !== null && /^[-+0-9.eE]+$/.test(s) ? Number(s) : NaN);
  const look = number(fields.get('look'));
  if (!Number.isInteger(look) || look < 0 || look >= lookCount)
    return null;
  const values = [];
  for (const p of params) {
    const v = number(fields.get(p.name));
    if (!(v >= 0 && v <= 1) || (p.steps > 0 && !Number.isInteger(v * p.steps)))
      return null;
    values.push(v);
  }
  return { look, values };
}
