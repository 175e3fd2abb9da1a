export function backgroundFill(bg) {
    switch (bg.bgMode) {
        case 'none':
            return { type: 'none' };
        case 'image':
            return { type: 'image', url: bg.bgImageUrl ?? '', name: bg.bgImageName ?? '', opacity: bg.bgImageOpacity };
        case 'gradient': {
            const stops = bg.bgGradientStops && bg.bgGradientStops.length >= 2
                ? bg.bgGradientStops.map((s) => ({ pos: s.offset, color: s.color }))
                : [
                    { pos: 0, color: bg.bgGradientFrom },
                    { pos: 100, color: bg.bgGradientTo },
                ];
            return { type: 'gradient', gradType: bg.bgGradientType, angle: bg.bgGradientAngle, stops };
        }
        default:
            return { type: 'solid', color: bg.bgColor };
    }
}
export function withBackgroundFill(s, fill) {
    switch (fill.type) {
        case 'none':
            return { ...s, bgMode: 'none' };
        case 'solid':
            return { ...s, bgMode: 'solid', bgColor: fill.color };
        case 'gradient': {
            const stops = fill.stops.map((st) => ({ offset: st.pos, color: st.color }));
            return {
                ...s,
                bgMode: 'gradient',
                bgGradientType: fill.gradType,
                bgGradientStops: stops,
                bgGradientAngle: fill.angle,
                bgGradientFrom: stops[0]?.color ?? s.bgGradientFrom,
                bgGradientTo: stops[stops.length - 1]?.color ?? s.bgGradientTo,
            };
        }
        case 'image':
            return { ...s, bgMode: 'image', bgImageUrl: fill.url || null, bgImageName: fill.name || null, bgImageOpacity: fill.opacity ?? 100 };
    }
}
