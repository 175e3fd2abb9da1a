// The keys "重置初始化" removes, in order, as users' stored settings know
// them: written out here so a test fails when registration drifts from them.
export const RESET_KEYS = [
    'config_templates_watermark',
    'config_templates_watermark-layers',
    'config_templates_filter',
    'collage_recent_templates',
    'collage_saved_canvas_sizes',
    'collage-cell-ratios',
    'collage-free-grid',
    'export_settings_watermark',
    'export_settings_modifier',
    'export_settings_collage',
    'export_settings_split',
    'export_settings_annotation',
    'export_settings_freecanvas',
    'export_settings_freecanvas_extra',
    'export_settings_exif',
    'export_settings_upscale',
    'export_settings_airemove',
    'ocr_export_settings',
    'annotation_leader_config_v2',
];
