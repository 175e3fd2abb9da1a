import type { ModalProps } from '../dialogTypes';
import { AboutModal } from './AboutModal';
import { CONTACTS } from './contacts';
import { Icon } from '../icons';

export function DonationModal({ isOpen, onClose }: ModalProps) {
  if (!isOpen) return null;
  return (
    <AboutModal
      title={
        <>
          <Icon name="heart" size={16} className="donation-heart" /> 支持一下我吧
        </>
      }
      className="donation-modal"
      onClose={onClose}
    >
      <p className="donation-appeal">
        Velmora 是一个轻量、快速、完全免费的本地照片工具：不用注册，不传图片，一次就能处理一整批照片。
        如果它帮你省下了时间，欢迎请作者喝杯咖啡，你的支持会让它一直更新下去。
      </p>
      <div className="donation-items">
        {(
          [
            ['微信', CONTACTS.qr.wechat, '微信捐赠二维码'],
            ['支付宝', CONTACTS.qr.alipay, '支付宝捐赠二维码'],
          ] as const
        ).map(([badge, src, alt]) => (
          <figure key={badge} className="donation-item">
            <span className="donation-badge">{badge}</span>
            <img src={src} alt={alt} width={150} height={150} draggable={false} />
            <figcaption>扫码捐赠</figcaption>
          </figure>
        ))}
      </div>
      <p className="donation-footer">
        <Icon name="coffee" size={14} /> 金额随心，心意最重要 <Icon name="smile" size={14} />
      </p>
    </AboutModal>
  );
}
