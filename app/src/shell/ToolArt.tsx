// Drawn 52-unit pictograms of the tools: the sidebar, the frequent tiles and
// the All tools cards show them. Named groups (class "art-…") are the parts
// that the style sheet animates on hover.
import { useId, type ReactNode } from 'react';
import { useI18n } from '../i18n/useI18n';
import { ToolBadge } from '../frame/ToolBadge';
import { ToolIcon } from '../frame/ToolIcon';
import { artKindOf, ArtFormats, type ArtFormat, type ConvertDirection, type CustomArtId } from './toolArtKinds';

const PDF_RED = '#ef4444';
const ARROW_GREY = '#94a3b8';
const CHIP_FONT = "system-ui, -apple-system, 'Segoe UI', sans-serif";
const OUTLINE = 'M3 1h17l9 9v25a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2V3a2 2 0 0 1 2-2z';
const FOLD = 'M20 1v9h9';
const LINES = 'M7 17h14M7 22h14M7 27h9';

interface BoxProps {
  x: number;
  y: number;
  w: number;
  h: number;
  color: string;
  faded?: boolean;
  className?: string;
}

/** A page outline with its folded corner, drawn in a 30 x 38 frame scaled to w x h. */
function Outline({ x, y, w, h, color, faded, className, lines }: BoxProps & { lines?: boolean }) {
  const stroke = {
    stroke: color,
    strokeWidth: 1.6,
    strokeLinejoin: 'round' as const,
    vectorEffect: 'non-scaling-stroke' as const,
  };
  return (
    <g className={className} opacity={faded ? 0.55 : undefined}>
      <g transform={`translate(${x} ${y}) scale(${w / 30} ${h / 38})`}>
        <path d={OUTLINE} fill="#fff" {...stroke} />
        <path d={FOLD} fill="none" {...stroke} />
        {lines ? (
          <path d={LINES} fill="none" {...stroke} strokeLinecap="round" opacity={0.45} />
        ) : null}
      </g>
    </g>
  );
}

function Page(props: BoxProps) {
  return <Outline {...props} lines />;
}

function Chip({ cx, y, label, color, compact }: { cx: number; y: number; label: string; color: string; compact: boolean }) {
  const long = label.length > 3;
  const width = 4 + label.length * (long ? 3.2 : 3.8);
  return (
    <g>
      <rect x={cx - width / 2} y={y} width={width} height={7} rx={2} fill={color} />
      {compact ? null : (
        <text
          x={cx}
          y={y + 5.3}
          textAnchor="middle"
          fill="#fff"
          fontWeight={800}
          fontSize={long ? 4.4 : 5.4}
          fontFamily={CHIP_FONT}
        >
          {label}
        </text>
      )}
    </g>
  );
}

function Picture({ x, y, w, h, color }: Omit<BoxProps, 'faded'>) {
  const d =
    `M${x + 1} ${y + h - 2}` +
    `l${0.33 * w} ${-0.33 * h}l${0.24 * w} ${0.22 * h}l${0.14 * w} ${-0.12 * h}l${0.27 * w} ${0.23 * h}z`;
  return (
    <g>
      <rect x={x} y={y} width={w} height={h} rx={3} fill="#fff" stroke={color} strokeWidth={1.6} />
      <circle cx={x + 0.32 * w} cy={y + 0.3 * h} r={2.2} fill={color} />
      <path d={d} fill={color} fillOpacity={0.18} stroke={color} strokeWidth={1.2} strokeLinejoin="round" />
    </g>
  );
}

function PdfSide({ x, compact }: { x: number; compact: boolean }) {
  return (
    <>
      <Outline x={x} y={10} w={19} h={26} color={PDF_RED} />
      <Chip cx={x + 9.5} y={26} label="PDF" color={PDF_RED} compact={compact} />
    </>
  );
}

function FormatSide({ x, format, compact }: { x: number; format: ArtFormat; compact: boolean }) {
  if (format.kind === 'image') {
    return (
      <>
        <Picture x={x} y={11} w={19} h={22} color={format.color} />
        <Chip cx={x + 9.5} y={29} label={format.label} color={format.color} compact={compact} />
      </>
    );
  }
  if (format.kind === 'multi') {
    const fan: readonly (readonly [string, string])[] = [
      ['W', ArtFormats.word.color],
      ['X', ArtFormats.excel.color],
      ['IMG', ArtFormats.image.color],
    ];
    return (
      <g className="art-fan">
        {fan.map(([label, color], i) => (
          <Chip key={label} cx={x + 9.5} y={[13, 22.5, 32][i]} label={label} color={color} compact={compact} />
        ))}
      </g>
    );
  }
  return (
    <>
      <Outline x={x} y={10} w={19} h={26} color={format.color} />
      <Chip cx={x + 9.5} y={26} label={format.label} color={format.color} compact={compact} />
    </>
  );
}

function ConvertArt({ format, direction, compact }: { format: ArtFormat; direction: ConvertDirection; compact: boolean }) {
  const formatFirst = direction === 'to-pdf';
  const arrow = { fill: 'none', stroke: ARROW_GREY, strokeLinecap: 'round' as const, strokeLinejoin: 'round' as const };
  return (
    <>
      <g className="art-nudge-a">
        {formatFirst ? <FormatSide x={2} format={format} compact={compact} /> : <PdfSide x={2} compact={compact} />}
      </g>
      {direction === 'both' ? (
        <g {...arrow} strokeWidth={1.6}>
          <path d="M23 20h6M27 17.5l2.5 2.5-2.5 2.5" />
          <path d="M29 27h-6M25 24.5 22.5 27l2.5 2.5" />
        </g>
      ) : (
        <path {...arrow} strokeWidth={1.8} d="M22.5 23.5h7M26.5 20.5l3 3-3 3" />
      )}
      <g className="art-nudge-b">
        {formatFirst ? <PdfSide x={31} compact={compact} /> : <FormatSide x={31} format={format} compact={compact} />}
      </g>
    </>
  );
}

function Disc({ cx, cy, r, color, className = 'art-pop', children }: { cx: number; cy: number; r: number; color: string; className?: string; children?: ReactNode }) {
  return (
    <g className={className}>
      <circle cx={cx} cy={cy} r={r} fill={color} stroke="#fff" strokeWidth={1.5} />
      {children}
    </g>
  );
}

const white = { fill: 'none', stroke: '#fff', strokeWidth: 2, strokeLinecap: 'round' as const };

function CustomArt({ id, color, stamp, clipId }: { id: CustomArtId; color: string; stamp: string; clipId: string }) {
  const line = { fill: 'none', stroke: color, strokeLinecap: 'round' as const, strokeLinejoin: 'round' as const };
  switch (id) {
    case 'merge':
      return (
        <>
          <Outline className="art-merge-back" x={6} y={4} w={24} h={30} color={color} faded />
          <Page className="art-merge-front" x={17} y={13} w={24} h={30} color={color} />
          <Disc cx={40} cy={40} r={8} color={color}>
            <path {...white} d="M40 36.5v7M36.5 40h7" />
          </Disc>
        </>
      );
    case 'compress':
      return (
        <>
          <Page className="art-squeeze" x={15} y={8} w={22} h={30} color={color} />
          <path {...line} strokeWidth={2.2} d="M2 23h9M8 19.5l3.5 3.5L8 26.5" />
          <path {...line} strokeWidth={2.2} d="M50 23h-9M44 19.5 40.5 23l3.5 3.5" />
        </>
      );
    case 'split':
      return (
        <>
          <Page x={12} y={3} w={32} h={44} color={color} />
          <path {...line} strokeWidth={1.8} strokeDasharray="3 2.6" d="M4 25h45" />
          <g className="art-snip">
            <circle cx={6} cy={19} r={3} fill="#fff" stroke={color} strokeWidth={1.8} />
            <circle cx={6} cy={31} r={3} fill="#fff" stroke={color} strokeWidth={1.8} />
            <path {...line} strokeWidth={1.8} d="M8.5 20.8 18 27.5M8.5 29.2 18 22.5" />
          </g>
        </>
      );
    case 'crop-pdf':
      return (
        <>
          <Page x={11} y={7} w={28} h={36} color={color} faded />
          <rect x={15} y={14} width={24} height={24} rx={1.5} {...line} strokeWidth={1.6} strokeDasharray="3 2.4" />
          <path {...line} strokeWidth={2.4} d="M15 5v9H6" />
          <path {...line} strokeWidth={2.4} d="M39 47v-9h9" />
        </>
      );
    case 'extract-pages':
      return (
        <>
          <Outline x={5} y={7} w={24} h={30} color={color} faded />
          <Page x={15} y={15} w={24} h={30} color={color} />
          <path className="art-lift" {...line} strokeWidth={2.2} d="M34 18 46 6M39 6h7v7" />
        </>
      );
    case 'organize':
      return (
        <>
          {[3, 19.5, 36].map((x, i) => (
            <g key={x} className={i === 1 ? 'art-hop' : undefined}>
              <Outline x={x} y={16} w={13} h={18} color={color} />
              <text
                x={x + 6.5}
                y={29.5}
                textAnchor="middle"
                fontSize={7.5}
                fontWeight={800}
                fill={color}
                fontFamily={CHIP_FONT}
              >
                {i + 1}
              </text>
            </g>
          ))}
        </>
      );
    case 'rotate':
      return (
        <>
          <g transform="rotate(12 24 27)">
            <g className="art-spin">
              <Page x={11} y={11} w={25} h={32} color={color} />
            </g>
          </g>
          <path {...line} strokeWidth={2.2} d="M33 5.5a14 14 0 0 1 14 12" />
          <path {...line} strokeWidth={2.2} d="M42.5 15 47 18.5 50 13.5" />
        </>
      );
    case 'delete-pages':
      return (
        <>
          <Page x={9} y={5} w={27} h={35} color={color} />
          <Disc cx={38} cy={38} r={9} color={color}>
            <path {...white} d="M34.8 34.8l6.4 6.4M41.2 34.8l-6.4 6.4" />
          </Disc>
        </>
      );
    case 'page-numbers':
      return (
        <>
          <Page x={11} y={3} w={30} h={39} color={color} />
          <g className="art-pop">
            <rect x={17} y={37} width={18} height={11} rx={5.5} fill={color} stroke="#fff" strokeWidth={1.5} />
            <text x={26} y={45.6} textAnchor="middle" fontSize={8} fontWeight={800} fill="#fff" fontFamily={CHIP_FONT}>
              1
            </text>
          </g>
        </>
      );
    case 'watermark':
      return (
        <>
          <Page x={10} y={3} w={32} h={44} color={color} />
          <g transform="rotate(-22 26 28)">
            <g className="art-stamp">
              <rect x={8} y={22} width={36} height={12} rx={2} fill={color} fillOpacity={0.14} stroke={color} strokeWidth={1.4} />
              <text
                x={26}
                y={30.6}
                textAnchor="middle"
                fontSize={7}
                fontWeight={800}
                letterSpacing={0.6}
                fill={color}
                fontFamily={CHIP_FONT}
              >
                {stamp}
              </text>
            </g>
          </g>
        </>
      );
    case 'protect-pdf':
    case 'unlock-pdf':
      return (
        <>
          <Page x={6} y={3} w={29} h={38} color={color} />
          <path
            className="art-shackle"
            {...line}
            strokeWidth={2.6}
            d={id === 'protect-pdf' ? 'M33.5 31v-4.5a5.5 5.5 0 0 1 11 0V31' : 'M33.5 31v-6a5.5 5.5 0 0 1 10.6-2.2'}
          />
          <rect x={29.5} y={30} width={19} height={16} rx={3} fill={color} stroke="#fff" strokeWidth={1.4} />
          <circle cx={39} cy={37} r={2} fill="#fff" />
          <path d="M39 38v3" stroke="#fff" strokeWidth={1.8} strokeLinecap="round" />
        </>
      );
    case 'flatten-pdf':
      return (
        <g className="art-flatten">
          {[
            [9, 0.55],
            [18, 0.75],
            [27, 1],
          ].map(([y, opacity]) => (
            <path
              key={y}
              opacity={opacity}
              d={`M26 ${y}L46 ${y + 8}L26 ${y + 16}L6 ${y + 8}Z`}
              fill={y === 27 ? color : '#fff'}
              fillOpacity={y === 27 ? 0.85 : 1}
              stroke={color}
              strokeWidth={1.6}
              strokeLinejoin="round"
            />
          ))}
        </g>
      );
    case 'pdf-ocr':
      return (
        <>
          <Page x={13} y={9} w={26} h={34} color={color} />
          <path {...line} strokeWidth={2.2} d="M4 13V7a3 3 0 0 1 3-3h6M39 4h6a3 3 0 0 1 3 3v6M48 39v6a3 3 0 0 1-3 3h-6M13 48H7a3 3 0 0 1-3-3v-6" />
          <path className="art-scan" {...line} strokeWidth={2.4} opacity={0.9} d="M8 14h36" />
        </>
      );
    case 'pdf-a':
      return (
        <>
          <Page x={8} y={3} w={29} h={38} color={color} />
          <Disc cx={37} cy={37} r={10} color={color}>
            <text x={37} y={41.3} textAnchor="middle" fontSize={12} fontWeight={800} fill="#fff" fontFamily={CHIP_FONT}>
              A
            </text>
          </Disc>
        </>
      );
    case 'all-tools':
      return (
        <>
          <Outline x={6} y={3} w={17} h={21} color={color} />
          <Outline x={29} y={3} w={17} h={21} color={color} />
          <Outline x={6} y={28} w={17} h={21} color={color} />
          <g className="art-pop">
            <rect x={29} y={28} width={17} height={21} rx={3} fill={color} />
            <path {...white} d="M37.5 34v9M33 38.5h9" />
          </g>
        </>
      );
    case 'edit-pdf':
      return (
        <>
          <Page x={7} y={4} w={29} h={38} color={color} />
          <g className="art-write">
            <path d="M42.5 21.5l6 6L32 44l-8 2 2-8z" fill={color} stroke="#fff" strokeWidth={1.4} strokeLinejoin="round" />
            <path d="M27.5 36.5l5.8 5.8" stroke="#fff" strokeWidth={1.4} />
          </g>
        </>
      );
    case 'remove-background':
      return (
        <>
          <defs>
            <clipPath id={clipId}>
              <rect x={26} y={8} width={22} height={36} rx={4} />
            </clipPath>
          </defs>
          <rect x={4} y={8} width={44} height={36} rx={4} fill="#fff" stroke={color} strokeWidth={1.6} />
          <g clipPath={`url(#${clipId})`} fill={color} fillOpacity={0.2}>
            {[0, 1, 2, 3, 4].flatMap((col) =>
              [0, 1, 2, 3, 4, 5, 6, 7].map((row) =>
                (col + row) % 2 === 0 ? (
                  <rect key={`${col}-${row}`} x={26 + col * 5} y={8 + row * 5} width={5} height={5} />
                ) : null,
              ),
            )}
          </g>
          <circle cx={17} cy={21} r={5.5} fill={color} />
          <path d="M6.5 43.2c0-8 4.6-12.2 10.5-12.2s10.5 4.2 10.5 12.2z" fill={color} />
          <rect x={4} y={8} width={44} height={36} rx={4} fill="none" stroke={color} strokeWidth={1.6} />
          <g className="art-write">
            <path d="M30 50 44 36" stroke={color} strokeWidth={3.2} strokeLinecap="round" />
            <path d="M30 50 44 36" stroke="#fff" strokeWidth={1} strokeLinecap="round" strokeDasharray="0 7 20" />
            <path d="M47.5 26v8M43.5 30h8" stroke={color} strokeWidth={1.8} strokeLinecap="round" />
          </g>
        </>
      );
    case 'view-pdf':
      return (
        <>
          <Page x={8} y={3} w={35} h={46} color={color} />
          <path d="M20 3v14l3.6-2.7 3.6 2.7V3z" fill={color} />
        </>
      );
  }
}

export interface ToolArtProps {
  id: string;
  /** The tool's catalogue colour; custom drawings use it, conversion drawings their format colours. */
  color: string;
  size?: number;
  className?: string;
}

export function ToolArt({ id, color, size = 52, className = '' }: ToolArtProps) {
  const { m } = useI18n();
  const clipId = useId();
  const art = artKindOf(id);
  if (art.kind === 'fallback') {
    return (
      <ToolBadge color={color} size="lg" className={className}>
        <ToolIcon id={id} size={22} />
      </ToolBadge>
    );
  }
  const compact = size < 48;
  return (
    <span className={`tool-art ${className}`.trim()}>
      <svg width={size} height={size} viewBox="0 0 52 52" aria-hidden="true" focusable="false">
        {art.kind === 'custom' ? (
          <CustomArt id={art.id} color={color} stamp={m.overview.watermarkStamp} clipId={clipId} />
        ) : (
          <ConvertArt format={art.format} direction={art.direction} compact={compact} />
        )}
      </svg>
    </span>
  );
}
