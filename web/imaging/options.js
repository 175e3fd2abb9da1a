// How a page's export is encoded, one shape for every page and the export road.
export {};
