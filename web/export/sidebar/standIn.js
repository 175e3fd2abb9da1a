export { installWatermarkStandIn, withWatermarkStandIn } from '../../common/sidebarStandIn';
