import { jsx as _jsx } from "react/jsx-runtime";
// Where the view lies on the board; a click jumps there.
import { useEffect, useRef } from 'react';
import { fromMinimap, minimapMapping, minimapShown, toMinimap, visibleRect, MINIMAP_H, MINIMAP_W } from '../tools/minimap';
export function FreeCanvasMinimap({ doc, content, view, stageW, stageH, onJump }) {
    const ref = useRef(null);
    const shown = doc.elements.length > 0 && minimapShown(content, view, stageW, stageH);
    const mapping = shown && content ? minimapMapping(content, visibleRect(view, stageW, stageH)) : null;
    useEffect(() => {
        const canvas = ref.current;
        if (!canvas || !mapping)
            return;
        const dpr = Math.min(window.devicePixelRatio || 1, 2);
        canvas.width = Math.round(MINIMAP_W * dpr);
        canvas.height = Math.round(MINIMAP_H * dpr);
        const ctx = canvas.getContext('2d');
        if (!ctx)
            return;
        ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
        ctx.clearRect(0, 0, MINIMAP_W, MINIMAP_H);
        const byZ = doc.elements.map((e, i) => ({ e, i })).sort((a, b) => a.e.z - b.e.z || a.i - b.i);
        for (const { e } of byZ) {
            const p = toMinimap(mapping, e.x, e.y);
            ctx.fillStyle = e.kind === 'image' ? '#6C9BD1' : '#A8C6E8';
            ctx.fillRect(p.x, p.y, Math.max(2, e.w * mapping.u), Math.max(2, e.h * mapping.u));
        }
        const r = visibleRect(view, stageW, stageH);
        const v = toMinimap(mapping, r.x, r.y);
        ctx.strokeStyle = '#007bff';
        ctx.lineWidth = 1.5;
        ctx.strokeRect(v.x, v.y, r.w * mapping.u, r.h * mapping.u);
    });
    if (!mapping)
        return null;
    return (_jsx("canvas", { ref: ref, className: "fc-minimap", title: "\u5C0F\u5730\u56FE\uFF1A\u70B9\u4EFB\u610F\u4F4D\u7F6E\u628A\u89C6\u91CE\u8DF3\u8FC7\u53BB", style: { width: MINIMAP_W, height: MINIMAP_H }, onPointerDown: (e) => {
            e.stopPropagation();
            const box = e.currentTarget.getBoundingClientRect();
            onJump(fromMinimap(mapping, e.clientX - box.left, e.clientY - box.top));
        } }));
}
