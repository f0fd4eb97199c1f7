export interface BrandLogoProps {
  size: number;
  className?: string;
}

/** The product's mark; the style sheet shows the light or the dark image to match the theme. */
export function BrandLogo({ size, className = '' }: BrandLogoProps) {
  return (
    <span className={`brand-logo ${className}`.trim()} aria-hidden="true">
      <img className="brand-logo-light" src="/brand/zarvo-icon-128.png" width={size} height={size} alt="" />
      <img className="brand-logo-dark" src="/brand/zarvo-icon-dark-128.png" width={size} height={size} alt="" />
    </span>
  );
}
