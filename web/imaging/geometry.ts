// The plane every editor marks on: pixels of the picture or units of a board,
// y growing downwards.

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}
